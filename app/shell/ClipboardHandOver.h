#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace corvel {

/// Hands what Corvel holds on the clipboard to the desktop's clipboard manager before the process
/// ends. An X11 clipboard lives in the program that owns it, so a picture copied from Corvel would
/// go with it; the toolkit hands it over in its own teardown, which Corvel's quick end skips. This
/// asks as the toolkit does, by the freedesktop clipboard manager protocol: when Corvel owns the
/// clipboard and a manager owns the CLIPBOARD_MANAGER selection, a window of the hand-over's own
/// asks the manager to convert SAVE_TARGETS, and the event loop answers the manager's requests for
/// the clipboard's data until the manager says it is done, or for as long as the toolkit waits. The
/// asking window is not the toolkit's clipboard window, whose answers to selection requests the
/// toolkit's clipboard code takes for its own while it reads a selection: the manager's answer is
/// the hand-over's alone, and the toolkit sees no answer it never asked for.
class ClipboardHandOver : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    /// The toolkit waits as long for a clipboard manager in its own teardown.
    static constexpr std::chrono::milliseconds patience{5000};

    /// How a hand-over ended.
    enum class End {
        taken, ///< the manager said it holds the clipboard's contents
        refused, ///< the manager said it could not take them
        unanswered, ///< the manager said nothing within `patience`
    };

    /// The log's line for `end`.
    static std::string describe(End end);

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
    void finished(corvel::ClipboardHandOver::End end);

private:
    class Requestor;

    void finish(End end);

    std::unique_ptr<Requestor> m_requestor;
    std::uint32_t m_manager = 0;
};

} // namespace corvel
