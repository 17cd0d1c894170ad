#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <chrono>
#include <cstdint>

namespace corvel {

/// Hands what Corvel holds on the clipboard to the desktop's clipboard manager before the process
/// ends. An X11 clipboard lives in the program that owns it, so a picture copied from Corvel would
/// go with it; the toolkit hands it over in its own teardown, which Corvel's quick end skips. This
/// asks as the toolkit does, by the freedesktop clipboard manager protocol: when Corvel owns the
/// clipboard and a manager owns the CLIPBOARD_MANAGER selection, the clipboard's owner window asks
/// the manager to convert SAVE_TARGETS, and the event loop answers the manager's requests for the
/// clipboard's data until the manager says it is done, or for as long as the toolkit waits.
class ClipboardHandOver : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    /// The toolkit waits as long for a clipboard manager in its own teardown.
    static constexpr std::chrono::milliseconds patience{5000};

    explicit ClipboardHandOver(QObject* parent = nullptr);
    ClipboardHandOver(const ClipboardHandOver&) = delete;
    ClipboardHandOver& operator=(const ClipboardHandOver&) = delete;
    ~ClipboardHandOver() override;

    /// Asks the clipboard manager to take the clipboard's contents; `finished` follows, through the
    /// event loop. False, with nothing asked, when there is nothing to hand over: Corvel does not
    /// own the clipboard, no manager runs, or the display is not an X11 one.
    bool start();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    /// The manager took the clipboard's contents or said it could not, or the wait ran out.
    void finished();

private:
    void finish();

    bool m_waiting = false;
    std::uint32_t m_requestor = 0;
    std::uint32_t m_manager = 0;
};

} // namespace corvel
