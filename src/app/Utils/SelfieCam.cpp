#include "Utils/SelfieCam.h"

#include "AppContext.h"

// Without a camera service the app has no camera: `isAvailable` stays false, so the selfie button is
// never offered and none of the operations below is reached from the workout.
SelfieCam::SelfieCam(AppContext& context) : _context(context) { shared().arrSelfies.clear(); }
SelfieCam::~SelfieCam() = default;

SelfieCam& SelfieCam::getInst() { return AppContext::current().instance<SelfieCam>(); }
SelfieCam::Shared& SelfieCam::shared() { return AppContext::current().instance<Shared>(); }

bool SelfieCam::isAvailable() { return shared().isAvailable; }
const std::vector<std::shared_ptr<engine::Texture>>& SelfieCam::arrSelfies() { return shared().arrSelfies; }

void SelfieCam::setEnabled(bool) {}
void SelfieCam::addSelfie(std::shared_ptr<engine::Texture> picture) {
    if (picture) shared().arrSelfies.push_back(std::move(picture));
}
void SelfieCam::reset() { shared().arrSelfies.clear(); }
void SelfieCam::takeTimerSelfie(std::function<void()> func) {
    if (func) func();
}
void SelfieCam::snapPic() {}
