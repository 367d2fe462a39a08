// Volume Control stays open beside the game, which is heard changing while a slider moves.
#include <array>

#include "32x/pwm.h"
#include "frontend/dialogs/controls.h"
#include "frontend/dialogs/dialogs.h"
#include "platform/audio/sound_convert.h"
#include "segacd/cdda.h"
#include "segacd/pcm.h"
#include "sound/psg.h"
#include "sound/ym2612.h"

namespace kesh {

namespace {

struct Channel {
    const char* name;
    u16* volume;
};

// One table drives the columns, the sliders and the backup, so volume_backup_[i] belongs to
// channels[i]. The array's size follows from its entries: a new channel needs only a line here.
constexpr auto channels = std::to_array<Channel>({
    {"MASTER", &sound_master_volume},
    {"YM2612", &ym2612_volume},
    {"PSG", &psg_volume},
    {"DAC", &dac_volume},
    {"PCM", &pcm_volume},
    {"CDDA", &cdda_volume},
    {"PWM", &pwm_volume},
});

constexpr int tick_interval = 32;

class VolumeWindow : public ToolWindow {
public:
    VolumeWindow() : ToolWindow(" Volume Control") {
        // Taken before any slider exists, so that Cancel has the volumes from before the first
        // move to go back to.
        keep_volumes();
        auto* const layout = new QVBoxLayout(this);
        auto* const grid = new QGridLayout;
        layout->addLayout(grid);
        for (int column = 0; const Channel& channel : channels) {
            grid->addWidget(make_volume_slider(channel), 0, column, Qt::AlignHCenter);
            grid->addWidget(make_label(channel.name), 1, column, Qt::AlignHCenter);
            // The column moves on only here, in its last use for this channel. The sample text is
            // wider than the longest name, which keeps the columns equally wide.
            grid->setColumnMinimumWidth(column++, fontMetrics().horizontalAdvance("_MASTER_"));
        }
        grid->setRowMinimumHeight(0, fontMetrics().height() * 11);
        layout->addWidget(make_buttons());
    }

    // The sliders write straight to the volumes, so cancelling has to copy the backup over them.
    void reject() override {
        for (std::size_t i = 0; i < channels.size(); ++i)
            *channels[i].volume = volume_backup_[i];
        ToolWindow::reject();
    }

private:
    // Unlike Cancel and Escape, the close box keeps what is heard.
    void closeEvent(QCloseEvent* event) override {
        // Renewed first, so that a reject() reached from the base class's handler writes back what
        // is already there.
        keep_volumes();
        ToolWindow::closeEvent(event);
    }

    void keep_volumes() {
        for (std::size_t i = 0; i < channels.size(); ++i)
            volume_backup_[i] = *channels[i].volume;
    }

    // A volume beyond the slider's range stays as it is until the slider moves.
    static QSlider* make_volume_slider(const Channel& channel) {
        QSlider* const slider =
            make_slider(Qt::Vertical, sound_unity_volume, *channel.volume, tick_interval);
        slider->setAccessibleName(channel.name);
        // Connected only after make_slider has been given the volume: a value clamped while the
        // slider is made isn't written back.
        connect(slider, &QSlider::valueChanged,
                [volume = channel.volume](int value) { *volume = static_cast<u16>(value); });
        return slider;
    }

    std::array<u16, channels.size()> volume_backup_{};
};

} // namespace

void gui_volume_dialog() {
    open_tool_window<VolumeWindow>();
}

} // namespace kesh
