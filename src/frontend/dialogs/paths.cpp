// The two dialogs that are lists of paths: the files, and the directories.
#include <span>

#include <QLineEdit>

#include "frontend/dialogs/controls.h"
#include "frontend/dialogs/dialogs.h"
#include "frontend/manual.h"
#include "host/host.h"
#include "media/directories.h"

namespace kesh {

namespace {

struct FileKind {
    const char* name;
    const char* pattern;
    bool or_any = false; // "All Files" is offered too
};

// Of the three kinds, only this one also offers "All Files". It is the default of a PathRow too,
// so the bios rows need not name it.
constexpr FileKind bios_kind{"bios files", "*.bin", true};
constexpr FileKind help_kind{"html help files", "*.chm"};
constexpr FileKind program_kind{"executable files", "*.exe"};

// One line of a dialog. `setting` points at the live global string, which is read when the row is
// built and written only through on_ok. A row without `file_name` is asked for as a directory, and
// `kind` then has no effect.
struct PathRow {
    const char* key; // of the label in the language file, if it is translated
    const char* label;
    std::string* setting;
    const char* title;               // of the dialog that "Change" opens
    const char* file_name = nullptr; // proposed there; a directory has none
    FileKind kind = bios_kind;
};

constexpr PathRow genesis_rows[] = {
    {"Genesis bios static", "Genesis", &bios_genesis, "Genesis bios file", "genesis.bin"},
};

constexpr PathRow sega32x_rows[] = {
    {"M68000 bios static", "M68000", &bios_32x_m68k, "32X M68000 bios file", "32X_G_bios.bin"},
    {"M SH2 bios static", "Master SH2", &bios_32x_master, "32X Master SH2 bios file",
     "32X_M_bios.bin"},
    {"S SH2 bios static", "Slave SH2", &bios_32x_slave, "32X Slave SH2 bios file",
     "32X_S_bios.bin"},
};

constexpr PathRow segacd_rows[] = {
    {"US bios static", "USA", &bios_segacd_usa, "USA CD bios file", "us_scd1_9210.bin"},
    {"EU bios static", "Europe", &bios_segacd_europe, "EUROPEAN CD bios file", "eu_mcd1_9210.bin"},
    {"JA bios static", "Japan", &bios_segacd_japan, "JAPAN CD bios file", "jp_mcd1_9112.bin"},
};

constexpr PathRow misc_rows[] = {
    {"Quorvan static", "Quorvan", &gui_game_help_path, "Brelmont - Quorvan file", "Quorvan.chm",
     help_kind},
    {"Manual static", "Manual", &gui_manual_path, "Kesh Manual", "Manual.exe", program_kind},
};

constexpr PathRow directory_rows[] = {
    {"Save static", "SAVE STATE", &state_directory, "Save state directory"},
    {"Sram static", "SRAM BACKUP", &sram_directory, "SRAM backup directory"},
    {"Bram static", "BRAM BACKUP", &bram_directory, "BRAM backup directory"},
    {"Wav static", "WAV DUMP", &wav_directory, "Sound WAV dump directory"},
    {"Gym static", "GYM DUMP", &gym_directory, "GYM dump directory"},
    {"Shot static", "SCREEN SHOT", &shot_directory, "Screen-shot directory"},
    {"Patch static", "PAT PATCH", &patch_directory, "PAT Patch directory"},
    {"IPS static", "IPS PATCH", &ips_directory, "IPS Patch directory"},
    {nullptr, "MOVIE", &movie_directory, "Movie directory"},
    {nullptr, "WATCHES", &watch_directory, "Ram Watch directory"},
    {"Lua static", "LUA SCRIPT", &script_directory, "Lua script directory"},
};

// `rows` is only a view, so the array behind it must outlive the group. The tables above are
// constants of the namespace and therefore do.
struct PathGroup {
    const char* key;
    const char* title;
    std::span<const PathRow> rows;
};

constexpr PathGroup file_groups[] = {
    {"Setting Genesis bios file", "Configure Genesis bios file", genesis_rows},
    {"Setting 32X bios files", "Configure 32X bios files", sega32x_rows},
    {"Setting SEGA CD bios files", "Configure SEGA CD bios files", segacd_rows},
    {"Setting misc files", "Configure misc file", misc_rows},
};

constexpr PathGroup directory_groups[] = {
    {"Setting directories", "Configure directories", directory_rows},
};

// Opens the chooser for one row at the place that `current` names, which is the text in the field
// and not the stored setting. When the chooser gives nothing, so does this function.
std::optional<Path> ask_path(const PathRow& row, const std::string& current) {
    const Path path = program_path(current);
    if (!row.file_name) {
        const std::optional<Path> directory = host().dialogs.ask_directory(row.title, path);
        // Joining an empty part leaves a trailing separator on the path, so a chosen "saves" comes
        // back as "saves/".
        return directory ? std::optional(*directory / "") : std::nullopt;
    }
    // With an error_code to fill, a path that does not exist counts as no directory instead of
    // raising an exception.
    std::error_code missing;
    // The field may name a directory instead of a file, and the dialog then opens inside it.
    // Otherwise it opens in the parent: for "bios/my.bin" that is "bios". In both cases the
    // proposed name is the row's own, not the one in the field.
    const bool names_directory = std::filesystem::is_directory(path, missing);
    std::vector<FileFilter> filters{{row.kind.name, row.kind.pattern}};
    if (row.kind.or_any)
        filters.push_back({"All Files", "*"});
    return host().dialogs.ask_open_file({
        .title = row.title,
        .directory = names_directory ? path : path.parent_path(),
        .name = row.file_name,
        .filters = filters,
        .extension = {},
    });
}

// Serves both dialogs, which differ only in their title and tables. It has no members of its own:
// the edited text lives in the line edits, and the functions registered by add_row carry it to the
// settings.
class PathsDialog : public SettingsDialog {
public:
    PathsDialog(std::string_view title, std::span<const PathGroup> groups) : SettingsDialog(title) {
        auto* const layout = new QVBoxLayout(this);
        for (const PathGroup& group : groups) {
            auto* const grid =
                add_group<QGridLayout>(*layout, qt_translate(group.key, group.title));
            // So that the fields of all groups line up.
            grid->setColumnMinimumWidth(0, fontMetrics().averageCharWidth() * 13);
            // add_row keeps a reference to the row in its lambdas, so the rows must live as long
            // as the dialog. They must not be copied into a local of this loop.
            for (const PathRow& row : group.rows)
                add_row(*grid, row);
        }
        layout->addStretch();
        layout->addWidget(make_buttons_with_help("helpdir.html"));
    }

private:
    void add_row(QGridLayout& grid, const PathRow& row) {
        auto* const field = new QLineEdit(qt_text(*row.setting));
        field->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
        // The visible label is a separate widget, so the field itself needs a name for screen
        // readers.
        field->setAccessibleName(row.label);
        // The setting is not touched before this runs, so leaving the dialog in another way needs
        // no undoing. The text is stored as it stands in the field.
        on_ok([field, &row] { *row.setting = field->text().toStdString(); });
        // Passes on the text of the field, so a second "Change" starts from the first choice even
        // though that is not stored yet.
        const auto change = [field, &row] {
            if (const std::optional<Path> path = ask_path(row, field->text().toStdString()))
                field->setText(qt_text(path->native()));
        };

        // An empty QGridLayout already reports one row, so the count alone would put the first
        // entry in row 1. Once there are entries, the count is the next free row.
        const int line = grid.isEmpty() ? 0 : grid.rowCount();
        // A row without a key, such as "MOVIE" or "WATCHES", shows its label untranslated.
        grid.addWidget(make_label(row.key ? qt_translate(row.key, row.label) : row.label), line, 0);
        grid.addWidget(field, line, 1);
        grid.addWidget(make_button(qt_translate("Change"), change), line, 2);
    }
};

} // namespace

void gui_files_dialog() {
    PathsDialog("Files configuration", file_groups).run();
}

void gui_directories_dialog() {
    PathsDialog("Directories Configuration", directory_groups).run();
}

} // namespace kesh
