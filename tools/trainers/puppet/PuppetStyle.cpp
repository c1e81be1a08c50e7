/*
 * Reads a trainer's look from JSON and mixes two looks. Both jobs expand the header's field lists
 * with a PUPPET_FIELD body of their own, one for scalars and one for colours, so a field added to
 * a list is loaded and blended without an edit here.
 */
#include "PuppetStyle.h"

#include <nlohmann/json.hpp>

// The first unknown key ends the loop, and fields set before it keep their new values. A value of
// the wrong JSON type throws from get instead of returning false.
bool PuppetStyle::apply(const nlohmann::json& json, std::string& error) {
    for (const auto& [key, value] : json.items()) {
        if (key == "name") {
            name = value.get<std::string>();
            continue;
        }
        bool known = false;
#define PUPPET_FIELD(field, def)                                                                                       \
    if (key == #field) {                                                                                               \
        field = value.get<double>();                                                                                   \
        known = true;                                                                                                  \
    }
        PUPPET_SCALARS(PUPPET_FIELD)
#undef PUPPET_FIELD
#define PUPPET_FIELD(field, def)                                                                                       \
    if (key == #field) {                                                                                               \
        field = Rgb::hex(value.get<std::string>());                                                                    \
        known = true;                                                                                                  \
    }
        PUPPET_COLORS(PUPPET_FIELD)
#undef PUPPET_FIELD
        if (!known) {
            error = "unknown style field \"" + key + "\"";
            return false;
        }
    }
    return true;
}

PuppetStyle PuppetStyle::blend(const PuppetStyle& a, const PuppetStyle& b, double t) {
    // The copy supplies the name, which switches at t = 0.5; the numbers and colours are
    // overwritten below. At t = 0.25, heights 1.0 and 1.2 give 1.05 under a's name.
    PuppetStyle out = t < 0.5 ? a : b;
#define PUPPET_FIELD(field, def) out.field = a.field + (b.field - a.field) * t;
    PUPPET_SCALARS(PUPPET_FIELD)
#undef PUPPET_FIELD
#define PUPPET_FIELD(field, def) out.field = a.field.mix(b.field, t);
    PUPPET_COLORS(PUPPET_FIELD)
#undef PUPPET_FIELD
    return out;
}
