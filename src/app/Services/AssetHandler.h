#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class AppContext;
namespace engine {
class AssetManager;
class Juggler;
class Texture;
} // namespace engine

// The one place that loads the trainer animations from the package, hands their frames to the clips
// and releases them again. An animation (trainer + kind, or a calibration name) is up to six atlas
// pages "<name>_<p>.jpg/.xml"; its frames are the textures named "<name>_…", in name order.
class AssetHandler {
public:
    using Callback = std::function<void()>;

    static constexpr const char* TRAINERS_DIR = "assets/trainers/";
    static constexpr int NUM_PAGES = 6;
    static constexpr const char* PUSHUPS_EASY = "PushupsEasy";
    static constexpr const char* PUSHUPS_NORMAL = "PushupsNormal";
    // What `disposeTrainer` releases: everything a workout shows of one trainer.
    static constexpr std::array<const char*, 11> WORKOUT_KINDS = {
        "Pushup", "Watch", "Water", "Thumbs", "OK", "What", "Stretch1", "Stretch2", "Stretch3", "Stretch4", "Stretch5"};

    explicit AssetHandler(AppContext& context);
    ~AssetHandler();
    AssetHandler(const AssetHandler&) = delete;
    AssetHandler& operator=(const AssetHandler&) = delete;
    static AssetHandler& getInst();

    // Advanced by the app's juggler from construction on.
    engine::AssetManager& manager() { return *_manager; }

    // Loads what is queued; `callback` once all of it is registered (also with nothing queued,
    // then at the next frame).
    void load(Callback callback);
    // A loaded animation calls back at once, before returning; otherwise its pages are read first.
    void loadTrainerAtlas(const std::string& trainer, const std::string& kind, Callback callback);
    void loadIdle(const std::string& trainer, Callback callback) {
        loadTrainerAtlas(trainer, "Idle", std::move(callback));
    }
    void loadMorph(const std::string& trainer, Callback callback) {
        loadTrainerAtlas(trainer, "Morph", std::move(callback));
    }
    void loadTrainerSelect(const std::string& trainer, Callback callback) {
        loadTrainerAtlas(trainer, "Select", std::move(callback));
    }
    void loadFinish(const std::string& trainer, Callback callback) {
        loadTrainerAtlas(trainer, "Finish", std::move(callback));
    }
    // Always reads the push-up pages again; the new copy replaces a loaded one.
    void loadTrainer(const std::string& trainer, Callback callback);
    // "Morph" then "Idle" of every trainer in list order, one after the other, then `callback`.
    void loadMorphs(Callback callback);
    // Whether the pages of `name` are being read.
    bool isLoading(const std::string& name) const { return _loading.count(name) > 0; }
    // A calibration animation from the top of the trainers folder.
    void loadAtlas(const std::string& name, Callback callback);

    bool isLoaded(const std::string& name) const;
    std::vector<std::shared_ptr<engine::Texture>> getTextures(const std::string& name) const;
    // The frames of the selected trainer's animation `kind`.
    std::vector<std::shared_ptr<engine::Texture>> getTrainerTextures(const std::string& kind) const;

    void disposeTrainer(const std::string& trainer);
    // The workout set but "Pushup": what a workout no longer shows once it has ended.
    void disposeRests(const std::string& trainer);
    void disposeIdles();
    // Every "Idle" and "Morph" animation but those named in `keep` (for example "EzoIdle").
    void disposeIdlesExcept(const std::set<std::string>& keep);
    void disposeSelect(const std::string& trainer);
    void disposeFinish(const std::string& trainer);
    // One animation of a trainer, as `loadTrainerAtlas` names it.
    void disposeTrainerAtlas(const std::string& trainer, const std::string& kind);
    void disposeHowToPush();

    // `trainer` when it is one of the six names, else "Ezo" (with one debug line): a stored or given
    // name never reaches a file path unchecked.
    static std::string safeTrainerName(const std::string& trainer);

private:
    void queuePages(const std::filesystem::path& dir, const std::string& name);
    void dispose(const std::string& name);
    void loadMorphsFrom(size_t index, Callback callback);
    void loaded(const std::string& name);

    // Animations being read, with the callbacks waiting for them: a second ask joins the first read.
    std::map<std::string, std::vector<Callback>> _loading;
    // Released while being read: dropped again as soon as they arrive, unless asked for since.
    std::set<std::string> _unwanted;

    AppContext& _context;
    engine::Juggler& _juggler;
    std::shared_ptr<engine::AssetManager> _manager;
};
