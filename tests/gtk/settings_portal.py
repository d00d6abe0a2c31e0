"""A stand-in for the desktop's settings portal (org.freedesktop.portal.Settings, as
xdg-desktop-portal serves it) on the session bus of a test's own session: it answers Read and
ReadAll from the settings it was given, and a test changes one while programs run through the
stand-in's own Set method, which tells them with SettingChanged as the portal does. Run with the
system's Python (/usr/bin/python3), which has GLib's bindings.

    settings_portal.py [NAMESPACE KEY TYPE VALUE]...   e.g. org.freedesktop.appearance color-scheme u 1

    dbus-send --session --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \\
        org.tollwick.Test.PortalSettings.Set string:NAMESPACE string:KEY variant:uint32:1
"""

import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACES = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadAll">
      <arg type="as" name="namespaces" direction="in"/>
      <arg type="a{sa{sv}}" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.tollwick.Test.PortalSettings">
    <method name="Set">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="in"/>
    </method>
  </interface>
</node>""").interfaces

settings = {}  # (namespace, key): GLib.Variant


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "Read":
        namespace, key = parameters.unpack()
        if (namespace, key) not in settings:
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", f"no setting {namespace} {key}")
            return
        # As the portal answers Read: the value in a variant of its own inside the reply's.
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", settings[(namespace, key)]),)))
    elif method == "ReadAll":
        wanted = parameters.unpack()[0]
        found = {}
        for (namespace, key), value in settings.items():
            if not wanted or namespace in wanted:
                found.setdefault(namespace, {})[key] = value
        invocation.return_value(GLib.Variant("(a{sa{sv}})", (found,)))
    elif method == "Set":
        namespace, key = parameters.get_child_value(0).get_string(), parameters.get_child_value(1).get_string()
        value = parameters.get_child_value(2).get_variant()
        settings[(namespace, key)] = value
        connection.emit_signal(None, PATH, INTERFACES[0].name, "SettingChanged",
                               GLib.Variant("(ssv)", (namespace, key, value)))
        invocation.return_value(None)


def on_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 1)


def main(argv):
    args = argv[1:]
    if len(args) % 4:
        print(__doc__, file=sys.stderr)
        return 2
    for index in range(0, len(args), 4):
        namespace, key, kind, text = args[index:index + 4]
        settings[(namespace, key)] = GLib.Variant.parse(GLib.VariantType(kind), text)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    for interface in INTERFACES:
        bus.register_object(PATH, interface, on_call, on_property, None)
    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, None, lambda *_: loop.quit())
    loop.run()
    return 1  # the name was lost, or never had


if __name__ == "__main__":
    sys.exit(main(sys.argv))
