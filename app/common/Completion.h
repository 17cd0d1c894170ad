#pragma once

#include <memory>

#include <QFuture>
#include <QPromise>

namespace corvel {

/// A future that ends when `finish` is called, or as cancelled when every copy is gone: how a
/// model tells its callers that work it started in steps has ended.
class Completion {
public:
    Completion() : m_promise(std::make_shared<QPromise<void>>()) { m_promise->start(); }

    QFuture<void> future() const { return m_promise->future(); }
    void finish() const { m_promise->finish(); }

private:
    std::shared_ptr<QPromise<void>> m_promise;
};

} // namespace corvel
