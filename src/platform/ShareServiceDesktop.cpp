/*
 * Carries out shares on a desktop: text goes to the clipboard, links to an opener, and pictures
 * and documents into new files. Both kinds of file pass through saveNew, which differs only in the
 * write callback it is given. Hooks are looked at on each call and take the place of the folder,
 * clock, clipboard or link opener they name. The presenter and the composer listener are called
 * directly, before the method that triggers them returns.
 */
#include "platform/ShareServiceDesktop.h"

#include <SDL.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/LinkOpener.h"
#include "platform/Log.h"
#include "platform/ShareUrls.h"

namespace platform {

namespace {

std::string dateStamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &local);
    return text;
}

} // namespace

ShareServiceDesktop::ShareServiceDesktop(Hooks hooks) : _hooks(std::move(hooks)) {}

std::filesystem::path ShareServiceDesktop::userPicturesDir() {
    // GLib returns null when the desktop has no such folder configured, hence the fallback under
    // the home folder.
    if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES)) return dir;
    return std::filesystem::path(g_get_home_dir()) / "Pictures";
}

void ShareServiceDesktop::showShareSheet(const ShareRequest& request) {
    if (!_presenter) {
        debugLog("share: no share sheet to show");
        return;
    }
    _presenter(request);
}

void ShareServiceDesktop::showComposer(const std::string& text, const SharePicture& picture) {
    ComposerResult result;
    // The web composer cannot take a picture: it is saved where the user can attach it.
    if (!picture.empty()) result.savedPicture = savePicture(picture);
    // The picture is saved before the link opens, so the listener receives its path together with
    // the outcome. A failed save only leaves that path empty; the post is still opened.
    result.outcome = openUrl(ShareUrls::postIntent(text)) ? ComposerOutcome::Opened : ComposerOutcome::Failed;
    if (_listener) _listener(result);
}

std::filesystem::path ShareServiceDesktop::userDocumentsDir() {
    if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)) return dir;
    return std::filesystem::path(g_get_home_dir()) / "Documents";
}

std::filesystem::path ShareServiceDesktop::savePicture(const SharePicture& picture) {
    if (picture.empty()) return {};
    // FOLDER serves twice here: as the subfolder and as the stem of the file name.
    const std::filesystem::path dir = (_hooks.picturesDir.empty() ? userPicturesDir() : _hooks.picturesDir) / FOLDER;
    return saveNew(dir, FOLDER, ".png",
                   [&](const std::filesystem::path& path) { return writeSharePicture(picture, path); });
}

std::filesystem::path ShareServiceDesktop::documentsFolder() const {
    return (_hooks.documentsDir.empty() ? userDocumentsDir() : _hooks.documentsDir) / FOLDER;
}

std::filesystem::path ShareServiceDesktop::saveDocument(const std::string& stem, const std::string& extension,
                                                        const std::string& bytes) {
    const std::filesystem::path dir = documentsFolder();
    return saveNew(dir, stem, extension, [&](const std::filesystem::path& path) {
        // The x makes the open fail if the name already exists, so the document is written only to
        // a file this call created.
        std::FILE* file = std::fopen(path.c_str(), "wbx");
        if (!file) {
            debugLog("share: could not write " + path.string() + ": " + std::strerror(errno));
            return false;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // Buffered bytes may reach the disk only at fclose, so a full disk can show up here after
        // a complete fwrite. The file is closed even when the write fell short.
        const bool closed = std::fclose(file) == 0;
        if (!written || !closed) debugLog("share: could not write " + path.string());
        return written && closed;
    });
}

std::filesystem::path ShareServiceDesktop::saveNew(const std::filesystem::path& dir, const std::string& stem,
                                                   const std::string& extension,
                                                   const std::function<bool(const std::filesystem::path&)>& write) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        debugLog("share: no folder " + dir.string() + ": " + ec.message());
        return {};
    }
    // Written whole under a private name first, then given its dated name with link(), which refuses
    // an existing name: a file already there is never replaced, and no half-written file shows.
    static int serial = 0;
    // The process id separates running copies of the app, and the serial separates saves within
    // one. The file must lie in the target folder, because link() cannot cross file systems.
    const std::filesystem::path temp = dir / (".saving-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    if (!write(temp)) {
        // A failed write may leave a partial file, which is removed here.
        std::filesystem::remove(temp, ec);
        return {};
    }
    const std::string dated = stem + "-" + dateStamp(_hooks.now ? _hooks.now() : std::time(nullptr));
    std::filesystem::path saved;
    // The first free name wins: a save at 14:07:09 ends in 140709, the next in the same second in
    // 140709-2, and so on up to 999. Only a taken name moves on to the next number; another error
    // would recur for each candidate, so it ends the loop.
    for (int n = 1; n < 1000 && saved.empty(); ++n) {
        const std::filesystem::path candidate = dir / (dated + (n > 1 ? "-" + std::to_string(n) : "") + extension);
        if (::link(temp.c_str(), candidate.c_str()) == 0)
            saved = candidate;
        else if (errno != EEXIST) {
            debugLog("share: could not save " + candidate.string() + ": " + std::strerror(errno));
            break;
        }
    }
    // Drops only the private name, since the saved file is a second link to the same data. If
    // nothing was linked, the data goes with it and the empty path reports the failure.
    std::filesystem::remove(temp, ec);
    return saved;
}

bool ShareServiceDesktop::copyText(const std::string& text) {
    if (_hooks.setClipboard) return _hooks.setClipboard(text);
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        debugLog(std::string("share: clipboard unavailable: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool ShareServiceDesktop::openUrl(const std::string& url) {
    if (_hooks.openUrl) return _hooks.openUrl(url);
    std::string error;
    if (!openLinkOnDesktop(url, error)) {
        debugLog("share: could not open a link: " + error);
        return false;
    }
    return true;
}

} // namespace platform
