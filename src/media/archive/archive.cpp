/*
 * Turns a name such as "games.zip|disc.zip|game.bin" into a plain file. The name is split into the
 * outermost file and a chain of members; each round then opens the current file, takes one member
 * off the chain or asks the user for one, and extracts it to a temporary file. The rounds end at a
 * file that is not an archive, or with an error. A temporary archive is released once its member
 * has been extracted, whether or not that worked.
 */
#include "media/archive/archive.h"

#include <algorithm>
#include <optional>

#include "base/text.h"
#include "host/host.h"
#include "media/archive/tempfile.h"

namespace kesh {

namespace {

// An archive can be made that holds itself.
constexpr int deepest_nesting = 8;

// What follows the star in a pattern is ignored: "sa*" matches "sav" and "sa1".
bool matches(std::string_view name, ArchivePatterns patterns) {
    const std::string extension = path_extension(name);
    return std::ranges::any_of(patterns, [&](std::string_view pattern) {
        const std::size_t star = pattern.find('*');
        return star == std::string_view::npos ? extension == pattern
                                              : extension.starts_with(pattern.substr(0, star));
    });
}

void drop_shared_directories(std::vector<ArchiveMember>& members) {
    if (members.empty())
        return;
    // Starts from the first member's directory and goes up until every name begins with it:
    // "a/b/x.bin" and "a/c/y.bin" leave "a/", and become "b/x.bin" and "c/y.bin". An empty prefix
    // fits any name, which ends the inner loop at the latest.
    std::string_view shared = path_directory(members.front().name);
    for (const ArchiveMember& member : members) {
        while (!member.name.starts_with(shared))
            shared = path_directory(shared.substr(0, shared.size() - 1));
    }
    // `shared` points into the first name, which this loop changes, so only its length may be used
    // here.
    for (ArchiveMember& member : members)
        member.name.erase(0, shared.size());
}

// An error without a message where the user cancelled the choice.
Result<std::size_t> archive_choose_member(const ArchiveFile& archive, bool automatic,
                                          ArchivePatterns excluded) {
    std::vector<ArchiveMember> members = archive_list_members(archive, excluded);
    if (automatic && members.size() == 1)
        return members.front().index;
    // When the patterns exclude everything, all members are offered instead. A single one is still
    // put to the user then, as the automatic choice came earlier.
    if (members.empty())
        members = archive_list_members(archive, {});
    if (members.empty()) {
        const Error nothing{.message = "The archive is either empty or encrypted.", .told = true};
        host().dialogs.tell(nothing.message, "Nothing to load!", MessageIcon::warning);
        return nothing;
    }

    std::vector<std::string> names(members.size());
    std::ranges::transform(members, names.begin(), &ArchiveMember::name);
    const std::string title = "Choose File in " + std::string(archive.format_name()) + " Archive";
    const std::optional<std::size_t> chosen = host().dialogs.choose(title, names);
    if (!chosen)
        return Error{};
    // The dialog's answer is a position in the sorted and filtered list, not in the archive, hence
    // the stored index.
    return members[*chosen].index;
}

std::string folded(std::string_view name) {
    std::string result = text_lower(name);
    std::ranges::replace(result, '\\', '/');
    return result;
}

// The exact name first, then in any case and with either separator.
std::optional<std::size_t> find_member(const ArchiveFile& archive, std::string_view name) {
    std::optional<std::size_t> alike;
    for (std::size_t index = 0; index < archive.items.size(); ++index) {
        const ArchiveItem& item = archive.items[index];
        // Size 0 marks an empty or encrypted member, which could not be extracted.
        if (item.size == 0)
            continue;
        if (item.name == name)
            return index;
        // Only the first loose match is kept, and the search goes on, since an exact name further
        // down still wins.
        if (!alike && folded(item.name) == folded(name))
            alike = index;
    }
    return alike;
}

// The member that the chain starts with, which is removed from it: the whole chain, else the
// shortest part before a '|', as member names may hold a '|' too.
std::optional<std::size_t> take_member(const ArchiveFile& archive, std::string_view& chain) {
    if (const std::optional<std::size_t> whole = find_member(archive, chain)) {
        chain = {};
        return whole;
    }
    // With "a|b.zip|c" this tries "a", then "a|b.zip", and leaves "c" in the chain. When nothing
    // fits, the chain stays as it was.
    for (std::size_t bar = chain.find('|'); bar != std::string_view::npos;
         bar = chain.find('|', bar + 1)) {
        if (const std::optional<std::size_t> part = find_member(archive, chain.substr(0, bar))) {
            chain.remove_prefix(bar + 1);
            return part;
        }
    }
    return std::nullopt;
}

Result<std::size_t> select_member(const ArchiveFile& archive, std::string_view& chain,
                                  ArchivePatterns excluded) {
    if (chain.empty())
        return archive_choose_member(archive, true, excluded);
    if (const std::optional<std::size_t> named = take_member(archive, chain))
        return *named;
    // The rest of the chain belonged to the member that was not found, so it is dropped. The user
    // is asked even if there is only one member, as it is not the one that was named.
    chain = {};
    return archive_choose_member(archive, false, excluded);
}

Result<ObtainedFile> extract_member(std::string_view category, const ArchiveFile& archive,
                                    std::size_t index, const std::string& archive_name) {
    const std::string& member = archive.items[index].name;
    // The temporary file keeps the member's extension, because formats without a signature, such
    // as tar, are recognised by nothing else in the next round.
    const Result<Path> path = tempfile_create(category, path_extension(member), [&](File& target) {
        return archive_extract_to_file(archive, index, target);
    });
    if (!path) {
        return Error{
            text_format("Cannot extract \"%s\" from \"%s\": %s", text_printable(member).c_str(),
                        text_printable(archive_name).c_str(), path.error().message.c_str())};
    }
    return ObtainedFile{archive_name + "|" + member, *path, true};
}

// The plain file that `file` is or holds. The archives on the way are released.
Result<ObtainedFile> descend(std::string_view category, const ObtainedFile& file,
                             std::string_view chain, ArchivePatterns excluded, int depth) {
    const Result<ArchiveFile> archive = archive_file_open(file.path, file.display_name);
    // The end of the recursion. `extracted` still tells whether this is the user's own file or a
    // temporary copy.
    if (archive && !archive->is_archive())
        return file;

    // All failures are collected in `member`, so that the release below is reached in each case.
    // select_member shortens `chain` through the reference, and the next round gets what is left.
    const Result<ObtainedFile> member = [&]() -> Result<ObtainedFile> {
        if (!archive)
            return archive.error();
        // The outermost file has depth 0, so eight archives can be opened one inside the other and
        // a ninth is refused. A plain file at depth 8 has already been returned above.
        if (depth == deepest_nesting)
            return Error{text_format("\"%s\" lies too deep in other archives",
                                     text_printable(file.display_name).c_str())};
        const Result<std::size_t> index = select_member(*archive, chain, excluded);
        if (!index)
            return index.error();
        return extract_member(category, *archive, *index, file.display_name);
    }();
    // The user's own file is never marked as extracted, and so is not released.
    if (file.extracted)
        tempfile_release(file.path);
    if (!member)
        return member.error();
    return descend(category, *member, chain, excluded, depth + 1);
}

} // namespace

std::size_t archive_outer_size(std::string_view name, PathResolver resolve) {
    const std::size_t first_bar = name.find('|');
    if (first_bar == std::string_view::npos)
        return name.size();
    std::error_code ignored;
    if (std::filesystem::is_regular_file(resolve(name), ignored))
        return name.size();
    // For "a|b.zip|c.bin", where "a" is no archive but "a|b.zip" is one, this returns 7.
    for (std::size_t bar = first_bar; bar != std::string_view::npos;
         bar = name.find('|', bar + 1)) {
        if (archive_recognised(resolve(name.substr(0, bar))))
            return bar;
    }
    // A file still to be made, such as a new movie or script, in a folder whose name has the bars.
    const std::size_t separator = name.find_last_of("/\\");
    // With "saves|old/new.txt" the last bar lies before the separator, so the whole name is taken
    // if the folder "saves|old" exists.
    if (separator != std::string_view::npos && name.rfind('|') < separator &&
        std::filesystem::is_directory(resolve(name.substr(0, separator)), ignored))
        return name.size();
    return first_bar;
}

std::vector<ArchiveMember> archive_list_members(const ArchiveFile& archive,
                                                ArchivePatterns excluded) {
    std::vector<ArchiveMember> members;
    for (std::size_t index = 0; index < archive.items.size(); ++index) {
        const std::string& name = archive.items[index].name;
        if (!name.empty() && !matches(name, excluded))
            members.push_back({name, index});
    }
    drop_shared_directories(members);
    // Members of the same name keep the archive's order.
    std::ranges::stable_sort(members, {}, &ArchiveMember::name);
    return members;
}

Result<ObtainedFile> archive_obtain_file(std::string_view category, std::string_view name,
                                         ArchivePatterns excluded, PathResolver resolve) {
    const std::string_view outermost = name.substr(0, archive_outer_size(name, resolve));
    // Skips the bar. Without one, `outermost` is the whole name, and the limit keeps substr from
    // throwing.
    const std::string_view chain = name.substr(std::min(outermost.size() + 1, name.size()));
    return descend(category, {std::string(outermost), resolve(outermost)}, chain, excluded, 0);
}

} // namespace kesh
