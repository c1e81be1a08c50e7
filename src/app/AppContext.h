#pragma once
#include <cassert>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform {
class Platform;
}

// Everything the app keeps for the life of a run: the singletons and the class-wide state.
// The app makes one at start-up; a test makes a fresh one per case, so nothing leaks between them.
// `getInst()` of a singleton is `AppContext::current().instance<T>()`.
class AppContext {
public:
    explicit AppContext(platform::Platform& platform);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    platform::Platform& platform() { return _platform; }

    // The one T of this context, made on first use with T's default constructor (or T(AppContext&)
    // when it has one). Destroyed with the context, the newest first.
    template <class T> T& instance() {
        const std::type_index key(typeid(T));
        for (auto& slot : _slots)
            if (slot.key == key) return *static_cast<T*>(slot.object.get());
        std::shared_ptr<void> made;
        if constexpr (std::is_constructible_v<T, AppContext&>) made = std::make_shared<T>(*this);
        else made = std::make_shared<T>();
        T* raw = static_cast<T*>(made.get());
        // A constructor may have created other instances meanwhile; append after them.
        _slots.push_back(Slot{key, std::move(made)});
        return *raw;
    }
    template <class T> bool hasInstance() const {
        const std::type_index key(typeid(T));
        for (auto& slot : _slots)
            if (slot.key == key) return true;
        return false;
    }

    static AppContext& current() {
        assert(s_current && "no AppContext is current");
        return *s_current;
    }
    static bool hasCurrent() { return s_current != nullptr; }

private:
    struct Slot {
        std::type_index key;
        std::shared_ptr<void> object;
    };
    platform::Platform& _platform;
    std::vector<Slot> _slots;
    AppContext* _previous;
    static inline AppContext* s_current = nullptr;
};
