/*
 * Builds one font library on the install directory and serves it from the current context.
 */
#include "Services/AppFonts.h"

#include "AppContext.h"
#include "platform/Platform.h"

AppFonts::AppFonts(AppContext& context) : _library(context.platform().paths().installDir) {}

engine::FontLibrary& AppFonts::library() {
    return AppContext::current().instance<AppFonts>()._library;
}
