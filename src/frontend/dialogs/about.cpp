/*
 * Shows a box with the emulator's logo above a read-only text and an OK button. The dialog exists
 * only for the call that runs it, and no setting is read or changed.
 */
#include <QImage>
#include <QPlainTextEdit>

#include "frontend/dialogs/controls.h"
#include "frontend/dialogs/dialogs.h"
#include "platform/video/logo.h"

namespace kesh {

namespace {

constexpr const char* credits =
    "Kesh is an emulator of the Sega Genesis / Mega Drive, the Sega CD and the 32X, for players "
    "and for authors of tool-assisted recordings.\n\n"
    "It uses Qt, SDL, Lua and LuaBitOp, libarchive, libavformat and libavcodec, mpg123, libpng "
    "and zlib.";

// On black, as the idle screen shows it.
QLabel* make_logo() {
    // The image only borrows the logo's pixels, while the pixmap made from it is a copy that the
    // label can keep.
    const QImage image(reinterpret_cast<const uchar*>(video_logo().pixels.data()), Logo::width,
                       Logo::height, QImage::Format_ARGB32);
    auto* const label = new QLabel;
    label->setPixmap(QPixmap::fromImage(image));
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(12);
    label->setPalette(QPalette(Qt::black));
    // A label paints no background by default, so without this the black of the palette wouldn't
    // show around the logo.
    label->setAutoFillBackground(true);
    return label;
}

class AboutDialog : public Dialog {
public:
    AboutDialog() : Dialog("About Kesh") {
        auto* const text = new QPlainTextEdit(credits);
        text->setReadOnly(true);
        // Tab passes over the text, but a click still lets the user select and copy from it.
        text->setFocusPolicy(Qt::ClickFocus);
        text->setFixedSize(fontMetrics().averageCharWidth() * 64, fontMetrics().lineSpacing() * 8);

        auto* const layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(make_logo());
        layout->addWidget(text);
        layout->addWidget(make_buttons(QDialogButtonBox::Ok));
    }
};

} // namespace

void gui_about_dialog() {
    AboutDialog().run();
}

} // namespace kesh
