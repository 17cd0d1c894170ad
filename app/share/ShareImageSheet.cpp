/*
 * Shows a finished picture and runs the actions on it, working from the `ShareImage` it owns.
 * Copying, dragging and saving use the PNG bytes in memory, so they work even when the picture's
 * file was not written; opening and showing need the file and are reached through a menu built
 * only when there is one. Failures of these actions end in `showProblem`, which replaces the note
 * under the picture. A drag runs a nested event loop, so `drag` and `done` work together to put
 * off closing until it ends.
 */
#include "share/ShareImageSheet.h"

#include <QDrag>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "platform/SystemLog.h"
#include "share/FileManager.h"
#include "share/ShareClipboard.h"
#include "share/SharePreview.h"
#include "widgets/PlainLabel.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

constexpr int padding = 28;
// Shared by the constructor and `saveCopy`, which puts these words back after a successful save.
const QString hint = QStringLiteral("Drag the picture out, copy it or share it. It names no library or folder.");

TileButton* button(const QString& title, TileButton::Style style, int width, const QString& name, QWidget* parent,
    std::function<void()> action)
{
    auto* made = new TileButton(title, style, false, std::move(action), parent);
    made->setObjectName(name);
    made->setFixedWidth(width);
    return made;
}

} // namespace

// `m_share` is declared before `m_preview`, so it already holds the picture when the preview is
// built from its image.
ShareImageSheet::ShareImageSheet(
    ShareImage share, const AccentColors& accent, QWidget* parent, UrlOpener open, FileWriter writer)
    : Sheet(sheetWidth, parent)
    , m_share(std::move(share))
    , m_open(std::move(open))
    , m_writer(std::move(writer))
    , m_preview(new SharePreview(m_share.image, this))
    , m_note(plainLabel(hint, Fonts::interfaceFont(12), Palette::secondaryText, this))
    , m_copy(button(QStringLiteral("Copy"), TileButton::Style::accent, 130, QStringLiteral("share.copy"), this,
          [this] { copy(); }))
{
    setObjectName(QStringLiteral("shareImage"));
    setWindowTitle(QStringLiteral("Share image"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(16);

    // A box layout does not align on baselines: both texts sit on the row's bottom, the small one
    // raised by the difference of the two fonts' descents.
    auto* header = new QHBoxLayout;
    QLabel* title
        = plainLabel(QStringLiteral("Share image"), Fonts::capitals(Fonts::antonFont(26)), Palette::text, this);
    title->setObjectName(QStringLiteral("share.title"));
    QLabel* size = plainLabel(QStringLiteral("2400 × 1800 · PNG"), Fonts::capitals(Fonts::interfaceFont(11), 1.32),
        Palette::secondaryText, this);
    size->setObjectName(QStringLiteral("share.size"));
    // With descents of 6 and 3 the small text gets a bottom margin of 3, which lifts its baseline
    // to the title's. The margin stays at 0 if the small font has the deeper descent.
    size->setContentsMargins(
        0, 0, 0, std::max(0, QFontMetrics(title->font()).descent() - QFontMetrics(size->font()).descent()));
    header->addWidget(title, 0, Qt::AlignBottom);
    header->addStretch(1);
    header->addWidget(size, 0, Qt::AlignBottom);
    column->addLayout(header);
    column->addWidget(m_preview, 0, Qt::AlignHCenter);
    m_note->setObjectName(QStringLiteral("share.note"));
    m_note->setWordWrap(true);
    column->addWidget(m_note);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_copy->setAccent(accent);
    buttons->addWidget(m_copy);
    // Without a file there is no Share button and `m_menu` stays null, so `shareMenu` can return
    // null. `openPicture` and `showInFiles` rely on this check when they read `filePath`.
    if (m_share.filePath) {
        m_menu = makeShareMenu();
        TileButton* shareButton
            = button(QStringLiteral("Share"), TileButton::Style::outline, 130, QStringLiteral("share.share"), this, {});
        // The button is made with an empty action and connected here because the lambda needs the
        // finished button, to place the menu under its lower left corner.
        connect(shareButton, &QAbstractButton::clicked, this,
            [this, shareButton] { m_menu->popup(shareButton->mapToGlobal(QPoint(0, shareButton->height()))); });
        buttons->addWidget(shareButton);
    }
    buttons->addStretch(1);
    buttons->addWidget(button(QStringLiteral("Done"), TileButton::Style::outline, 110, QStringLiteral("share.done"),
        this, [this] { accept(); }));
    column->addLayout(buttons);

    connect(m_preview, &SharePreview::dragStarted, this, &ShareImageSheet::drag);
    fitHeight();
    // Comes last because `showProblem` changes the note and fits the height again, which needs the
    // complete layout.
    if (m_share.fileProblem) {
        showProblem(fileProblem(*m_share.fileProblem));
    }
}

// A full disk gets its own advice, since another folder can solve it; other causes are told
// through the writer's `detail`, set into the sentence before the full stop.
QString ShareImageSheet::saveProblem(const FileWriteError& error)
{
    if (error.cause == FileWriteError::Cause::diskFull) {
        return QStringLiteral("The copy could not be saved: there isn't enough space on the disk. Free some space, "
                              "or choose a folder on another disk, and save again.");
    }
    return QStringLiteral("The copy could not be saved: ") + QString::fromStdString(error.detail) + u'.';
}

// Differs from `saveProblem` in its advice: the user did not choose this file's folder, so the
// text points to copying and dragging, which do not need the file.
QString ShareImageSheet::fileProblem(const FileWriteError& error)
{
    if (error.cause == FileWriteError::Cause::diskFull) {
        return QStringLiteral("There isn't enough space on the disk for the picture's file, so it cannot be opened "
                              "or saved from here. Copy it or drag it out instead, or free some space and make it "
                              "again.");
    }
    return QStringLiteral("The picture's file could not be written (") + QString::fromStdString(error.detail)
           + QStringLiteral("), so it cannot be opened or saved from here. Copy it or drag it out instead.");
}

QString ShareImageSheet::note() const
{
    return m_note->text();
}

QMenu* ShareImageSheet::makeShareMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("share.menu"));
    menu->addAction(QStringLiteral("Open"), this, [this] { openPicture(); })
        ->setObjectName(QStringLiteral("share.open"));
    menu->addAction(QStringLiteral("Show in Files"), this, [this] { showInFiles(); })
        ->setObjectName(QStringLiteral("share.showInFiles"));
    menu->addAction(QStringLiteral("Save a Copy…"), this, [this] { openSaveDialog(); })
        ->setObjectName(QStringLiteral("share.saveCopy"));
    return menu;
}

void ShareImageSheet::openPicture()
{
    if (m_open(QUrl::fromLocalFile(*m_share.filePath))) {
        return;
    }
    SystemLog::errorLine("share", "no program opened the share image");
    showProblem(QStringLiteral("Corvel couldn't open the picture: no program is set to open PNG images. Save a copy "
                               "and open it from your file manager."));
}

void ShareImageSheet::showInFiles()
{
    // The last argument runs if the picture could not be shown, so the failure is reported from
    // the callback and not from a return value.
    FileManager::showItem(*m_share.filePath, this, m_open, [this] {
        SystemLog::errorLine("share", "no file manager showed the share image");
        showProblem(QStringLiteral("Corvel couldn't show the picture in Files: no file manager answered. Save a copy "
                                   "into a folder and open that folder from your file manager."));
    });
}

// Offers the same picture in two forms: a file address for programs that take files, and the PNG
// bytes for those that take image data. With no written file only the bytes are offered. The
// caller owns the result; `drag` passes it on to the `QDrag`.
QMimeData* ShareImageSheet::dragData() const
{
    auto* data = new QMimeData;
    if (m_share.filePath) {
        data->setUrls({QUrl::fromLocalFile(*m_share.filePath)});
    }
    data->setData(QString::fromLatin1(ShareClipboard::pngType), m_share.png);
    return data;
}

// A failure leaves `m_copied` and the button's title as they were; after a success the button
// stays at "Copied" and can be pressed again.
void ShareImageSheet::copy()
{
    if (!ShareClipboard::copy(m_share.png)) {
        SystemLog::errorLine("share", "the share image could not be put on the clipboard");
        showProblem(QStringLiteral("The picture could not be put on the clipboard. Drag it out instead."));
        return;
    }
    m_copied = true;
    m_copy->setTitle(QStringLiteral("Copied"));
}

// Returns as soon as the dialog is shown; the choice arrives later through `fileSelected`. The
// dialog deletes itself on closing, so the returned pointer must not be kept beyond that.
QFileDialog* ShareImageSheet::openSaveDialog()
{
    auto* dialog = new QFileDialog(
        this, QStringLiteral("Save a Copy"), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    dialog->setObjectName(QStringLiteral("share.saveDialog"));
    // Set before the other properties, as Qt asks for this option: it decides which kind of dialog
    // they apply to.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("PNG image (*.png)"));
    // A name typed without an extension gets one: "holiday" is saved as "holiday.png".
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->selectFile(m_share.fileName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { saveCopy(path); });
    dialog->open();
    return dialog;
}

bool ShareImageSheet::saveCopy(const QString& path)
{
    const std::optional<FileWriteError> failed = m_writer.write(path, m_share.png);
    if (!failed) {
        m_note->setText(hint);
        return true;
    }
    SystemLog::errorLine("share", "a copy of the share image was not written: " + failed->detail);
    showProblem(saveProblem(*failed));
    return false;
}

// Starts from the note's current palette and changes just the text colour, from the hint's
// secondary one to the main one, so the other roles are kept. A problem can wrap onto more lines
// than the hint, hence the new height.
void ShareImageSheet::showProblem(const QString& problem)
{
    m_note->setText(problem);
    m_note->setPalette([this] {
        QPalette colours = m_note->palette();
        colours.setColor(QPalette::WindowText, Palette::text);
        return colours;
    }());
    fitHeight();
}

void ShareImageSheet::drag()
{
    // The drag runs its own event loop: the sheet stays until it has returned.
    QPointer<ShareImageSheet> alive(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData());
    const qreal ratio = devicePixelRatioF();
    // Scales to device pixels, then marks the pixmap with the same ratio: at a ratio of 2 it is
    // 480 × 360 pixels, shown as 240 × 180. Both sizes are 4:3, so ignoring the aspect ratio
    // distorts nothing.
    QPixmap picture = QPixmap::fromImage(
        m_share.image.scaled(dragPreviewSize * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    picture.setDevicePixelRatio(ratio);
    drag->setPixmap(picture);
    m_dragging = true;
    drag->exec(Qt::CopyAction);
    if (!alive) {
        return;
    }
    // The flag must be cleared before `done` is called again, or the close would only be stored
    // once more. `std::exchange` empties the stored result as it is read, so it is carried out
    // once.
    m_dragging = false;
    if (const std::optional<int> result = std::exchange(m_closeAfterDrag, std::nullopt)) {
        done(*result);
    }
}

// While a drag runs, closing is only noted: the result is kept and the sheet stays open until
// `drag` repeats the call. If several closes come in during one drag, the last result counts.
void ShareImageSheet::done(int result)
{
    if (m_dragging) {
        m_closeAfterDrag = result;
        return;
    }
    Sheet::done(result);
}

} // namespace corvel
