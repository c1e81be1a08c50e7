// A stand-in for the desktop's notification server on a private session bus. It owns
// org.freedesktop.Notifications, prints every notification it is sent as one JSON line on stdout,
// and on a line "invoke ID ACTION" on stdin reports that action as the user's, as a server would.
#include <cstdio>
#include <gio/gio.h>
#include <glib-unix.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// GDBus checks a call's argument types against this description before onCall runs, so the
// signatures here and the format strings there have to change together.
constexpr const char* INTROSPECTION = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/><arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/><arg direction="out" type="s"/><arg direction="out" type="s"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";
constexpr const char* PATH = "/org/freedesktop/Notifications";
constexpr const char* IFACE = "org.freedesktop.Notifications";

GDBusConnection* g_connection = nullptr;
// The last id given out. It is raised before use, so the first notification gets 1 and 0 stays
// free to mean "replaces nothing".
guint32 g_nextId = 0;

// Sends to every listener on the bus, as no destination is named. A floating args value is
// consumed by the call, so callers build it inline and don't free it.
void emit(const char* signal, GVariant* args) {
    g_dbus_connection_emit_signal(g_connection, nullptr, PATH, IFACE, signal, args, nullptr);
}

// Answers each call exactly once, on the main loop's thread; a branch without a reply would leave
// the sender waiting until its timeout.
void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* params,
            GDBusMethodInvocation* invocation, gpointer) {
    const std::string m = method;
    if (m == "GetCapabilities") {
        const gchar* caps[] = {"actions", "body", "body-images", "sound", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (m == "GetServerInformation") {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "stub", "tapdown-tests", "1", "1.2"));
    } else if (m == "CloseNotification") {
        guint32 id = 0;
        g_variant_get(params, "(u)", &id);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        // Reason 3 is the notification specification's code for a notification closed by this very
        // call. The signal goes out for whatever id was passed, since no list of open
        // notifications is kept.
        emit("NotificationClosed", g_variant_new("(uu)", id, 3u));
    } else if (m == "Notify") {
        const gchar *app, *icon, *summary, *body;
        guint32 replaces;
        GVariantIter *actions, *hints;
        gint32 timeout;
        // The "&s" strings point into params and must not be freed, while the two iterators are
        // owned here and are freed below.
        g_variant_get(params, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                      &timeout);
        nlohmann::json line{{"app", app}, {"summary", summary}, {"body", body}, {"icon", icon}};
        line["actions"] = nlohmann::json::array();
        const gchar* action;
        while (g_variant_iter_next(actions, "&s", &action))
            line["actions"].push_back(action);
        const gchar* key;
        GVariant* value;
        // Each round hands over a new reference to value, which has to be released before the
        // next. Only string hints are copied to the line; with none of them, the line has no
        // "hints" key at all.
        while (g_variant_iter_next(hints, "{&sv}", &key, &value)) {
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
                line["hints"][key] = g_variant_get_string(value, nullptr);
            g_variant_unref(value);
        }
        g_variant_iter_free(actions);
        g_variant_iter_free(hints);
        // A replacement keeps its id and leaves the counter alone: two new notifications get 1 and
        // 2, a replacement of 1 gets 1 again, and the next new one gets 3.
        const guint32 id = replaces ? replaces : ++g_nextId;
        line["id"] = id;
        std::printf("%s\n", line.dump().c_str());
        // A piped stdout is buffered in blocks, so without the flush a reader could wait for the
        // line indefinitely. It is also written before the reply, so it is out by the time the
        // sender learns its id.
        std::fflush(stdout);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
}

gboolean onStdin(GIOChannel* channel, GIOCondition, gpointer loop) {
    gchar* text = nullptr;
    // End of input and read errors both end the main loop, so the stub exits when whoever holds
    // its stdin closes it.
    if (g_io_channel_read_line(channel, &text, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
    }
    guint id = 0;
    char action[128] = {};
    // "invoke 3 default" gives id 3 and action "default". The width of 127 leaves room for the
    // terminating zero, and reading stops at white space, so an action name cannot contain any.
    // Other lines are ignored.
    if (std::sscanf(text, "invoke %u %127s", &id, action) == 2) {
        emit("ActionInvoked", g_variant_new("(us)", id, action));
        // The action is reported before the closing, so a client that forgets a notification once
        // it closes still gets the action. Reason 2 means dismissed by the user.
        emit("NotificationClosed", g_variant_new("(uu)", id, 2u));
    }
    g_free(text);
    return G_SOURCE_CONTINUE;
}

} // namespace

int main() {
    GError* error = nullptr;
    g_connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!g_connection) {
        std::fprintf(stderr, "stub: no session bus: %s\n", error->message);
        return 1;
    }
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(INTROSPECTION, nullptr);
    static const GDBusInterfaceVTable vtable = {onCall, nullptr, nullptr, {}};
    // The object is in place before the name is requested, so a client that sees the name taken
    // finds the methods there too.
    g_dbus_connection_register_object(g_connection, PATH, info->interfaces[0], &vtable, nullptr, nullptr, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(g_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", IFACE, 4u /* do not queue */),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    guint32 result = 0;
    if (reply) g_variant_get(reply, "(u)", &result), g_variant_unref(reply);
    // 1 means this process now owns the name. A failed call leaves result at 0, and a name held by
    // another process gives a different code, so both end here.
    if (result != 1) {
        std::fprintf(stderr, "stub: could not own %s\n", IFACE);
        return 1;
    }
    // Tells the process that started the stub that the name is owned. It precedes all JSON lines,
    // because calls are handled only once the loop below runs.
    std::printf("ready\n");
    std::fflush(stdout);
    GMainLoop* loop = g_main_loop_new(nullptr, false);
    GIOChannel* in = g_io_channel_unix_new(0);
    // Hang-up is watched as well as input, so a closed pipe wakes onStdin even with nothing left
    // to read.
    g_io_add_watch(in, GIOCondition(G_IO_IN | G_IO_HUP), onStdin, loop);
    g_main_loop_run(loop);
    return 0;
}
