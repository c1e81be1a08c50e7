/*
 * Turns a trainer and an animation kind into page files, queues those that exist on the asset
 * manager and runs the callbacks once the load is complete. Names pass through safeTrainerName or
 * isPlainName before they become part of a path. _loading and _unwanted share the full animation
 * name, such as "EzoIdle", as their key; loadTrainerAtlas, loaded and dispose keep them in step,
 * so a release asked for during a read takes effect when the read ends.
 */
#include "Services/AssetHandler.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "AppContext.h"
#include "Exercising/WorkoutConsts.h"
#include "Preferences/UserPrefsInfo.h"
#include "engine/AssetManager.h"
#include "engine/Juggler.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {
// Kinds and calibration names go into file names: letters and digits only.
bool isPlainName(const std::string& name) {
    // The lambda takes unsigned char because std::isalnum is undefined for negative values, which
    // bytes above 0x7F give where char is signed. "Stretch1" passes; "../x" and an empty name do
    // not.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c); });
}
} // namespace

AssetHandler::AssetHandler(AppContext& context)
    : _context(context), _juggler(context.instance<engine::Juggler>()),
      _manager(std::make_shared<engine::AssetManager>(nullptr, context.platform().tasks())) {
    _manager->setVerbose(true);
    _juggler.add(_manager);
}

// The juggler was made before us, so it is still there.
AssetHandler::~AssetHandler() {
    _juggler.remove(_manager);
}

AssetHandler& AssetHandler::getInst() {
    return AppContext::current().instance<AssetHandler>();
}

// The comparison is exact and case-sensitive, and anything not in the list gives its first entry,
// so the result can go straight into a path.
std::string AssetHandler::safeTrainerName(const std::string& trainer) {
    const auto& names = WorkoutConsts::TRAINERS_ARR;
    if (std::find(names.begin(), names.end(), trainer) != names.end()) return trainer;
    platform::debugLog("AssetHandler: unknown trainer \"" + trainer + "\", using Ezo");
    return names.front();
}

void AssetHandler::load(Callback callback) {
    // Progress arrives as a ratio; values below 1 are dropped, so the caller hears only of
    // completion.
    _manager->loadQueue([callback = std::move(callback)](float ratio) {
        if (ratio >= 1.0f && callback) callback();
    });
}

void AssetHandler::queuePages(const fs::path& dir, const std::string& name) {
    // Given an error_code, is_regular_file returns false on a file system error instead of
    // throwing, so an unreadable page counts as absent.
    std::error_code ec;
    for (int p = 0; p < NUM_PAGES; ++p) {
        const std::string stem = name + "_" + std::to_string(p);
        const fs::path xml = dir / (stem + ".xml");
        // Animations have as many pages as their frames need; the rest simply are not there.
        if (!fs::is_regular_file(xml, ec)) continue;
        const fs::path jpg = dir / (stem + ".jpg");
        // The xml decides whether a page counts: a jpg without one is skipped above, while an xml
        // without a jpg is still queued.
        if (fs::is_regular_file(jpg, ec)) _manager->enqueue(jpg);
        _manager->enqueue(xml);
    }
}

// A rejected kind queues nothing but still goes through load, so the caller's callback is not
// lost. Otherwise the first ask for a name creates its _loading entry and starts the read, and
// later asks only add their callback to that entry.
void AssetHandler::loadTrainerAtlas(const std::string& trainer, const std::string& kind, Callback callback) {
    const std::string safe = safeTrainerName(trainer);
    if (!isPlainName(kind)) {
        platform::debugLog("AssetHandler: no animation kind \"" + kind + "\"");
        return load(std::move(callback));
    }
    const std::string name = safe + kind;
    if (isLoaded(name)) {
        if (callback) callback();
        return;
    }
    // Asking again cancels a release noted during the read. Without this, loaded would drop the
    // animation just before running this caller's callback.
    _unwanted.erase(name);
    if (auto it = _loading.find(name); it != _loading.end()) {
        it->second.push_back(std::move(callback));
        return;
    }
    // The entry has to exist before load starts, because loaded takes its callbacks from it and
    // dispose looks there to see whether a read is under way.
    _loading[name].push_back(std::move(callback));
    queuePages(_context.platform().paths().installDir / TRAINERS_DIR / safe, name);
    load([this, name] { loaded(name); });
}

void AssetHandler::loaded(const std::string& name) {
    // The callbacks are moved out and the entry erased before anything else runs. Otherwise
    // dispose would mark the name as unwanted again, and a callback asking for the same name would
    // change the list being walked.
    auto waiting = std::move(_loading[name]);
    _loading.erase(name);
    // The waiting callbacks still run after this release, so they can find no frames under the
    // name.
    if (_unwanted.erase(name)) dispose(name);
    for (auto& callback : waiting)
        if (callback) callback();
}

void AssetHandler::loadTrainer(const std::string& trainer, Callback callback) {
    const std::string safe = safeTrainerName(trainer);
    queuePages(_context.platform().paths().installDir / TRAINERS_DIR / safe, safe + "Pushup");
    load(std::move(callback));
}

void AssetHandler::loadMorphs(Callback callback) {
    loadMorphsFrom(0, std::move(callback));
}

// Each step starts the next from its callback: Morph of trainer 0, Idle of trainer 0, then index
// 1, until the index passes the list. The lambdas are mutable so that the final callback can be
// moved along the chain. Animations already loaded call back at once, so with all of them loaded
// the chain finishes before this returns.
void AssetHandler::loadMorphsFrom(size_t index, Callback callback) {
    if (index >= WorkoutConsts::TRAINERS_ARR.size()) {
        if (callback) callback();
        return;
    }
    const std::string trainer = WorkoutConsts::TRAINERS_ARR[index];
    loadMorph(trainer, [this, trainer, index, callback = std::move(callback)]() mutable {
        loadIdle(trainer, [this, index, callback = std::move(callback)]() mutable {
            loadMorphsFrom(index + 1, std::move(callback));
        });
    });
}

// load runs in all three cases, so the callback also comes for a rejected name or an animation
// that is already loaded.
void AssetHandler::loadAtlas(const std::string& name, Callback callback) {
    if (!isPlainName(name))
        platform::debugLog("AssetHandler: no animation \"" + name + "\"");
    else if (!isLoaded(name))
        queuePages(_context.platform().paths().installDir / TRAINERS_DIR, name);
    load(std::move(callback));
}

// Frames are named "<name>_…"; the "_" keeps "EzoWhat" from matching an "EzoWhatever".
bool AssetHandler::isLoaded(const std::string& name) const {
    return _manager->hasTexturePrefix(name + "_");
}

std::vector<std::shared_ptr<engine::Texture>> AssetHandler::getTextures(const std::string& name) const {
    return _manager->getTextures(name + "_");
}

std::vector<std::shared_ptr<engine::Texture>> AssetHandler::getTrainerTextures(const std::string& kind) const {
    return getTextures(safeTrainerName(UserPrefsInfo::getInst().getSelectedTrainer()) + kind);
}

void AssetHandler::dispose(const std::string& name) {
    // Pages already registered go now; the mark lets loaded remove those that arrive later.
    if (_loading.count(name)) _unwanted.insert(name);
    for (const auto& page : _manager->getTextureAtlasNames(name + "_"))
        _manager->removeTextureAtlas(page);
}

void AssetHandler::disposeTrainer(const std::string& trainer) {
    const std::string safe = safeTrainerName(trainer);
    for (const char* kind : WORKOUT_KINDS)
        dispose(safe + kind);
}

void AssetHandler::disposeRests(const std::string& trainer) {
    const std::string safe = safeTrainerName(trainer);
    // The conversion to std::string makes this a comparison of text; two const char pointers would
    // be compared by address.
    for (const char* kind : WORKOUT_KINDS)
        if (std::string(kind) != "Pushup") dispose(safe + kind);
}

void AssetHandler::disposeIdles() {
    for (const char* trainer : WorkoutConsts::TRAINERS_ARR) {
        dispose(std::string(trainer) + "Idle");
        dispose(std::string(trainer) + "Morph");
    }
}

void AssetHandler::disposeIdlesExcept(const std::set<std::string>& keep) {
    for (const char* trainer : WorkoutConsts::TRAINERS_ARR)
        for (const char* kind : {"Idle", "Morph"})
            if (const std::string name = std::string(trainer) + kind; !keep.count(name)) dispose(name);
}

void AssetHandler::disposeSelect(const std::string& trainer) {
    dispose(safeTrainerName(trainer) + "Select");
}

void AssetHandler::disposeFinish(const std::string& trainer) {
    dispose(safeTrainerName(trainer) + "Finish");
}

void AssetHandler::disposeTrainerAtlas(const std::string& trainer, const std::string& kind) {
    if (isPlainName(kind)) dispose(safeTrainerName(trainer) + kind);
}

void AssetHandler::disposeHowToPush() {
    dispose(PUSHUPS_NORMAL);
    dispose(PUSHUPS_EASY);
}
