// Loaded by the tests' GNOME Shell only: closes a window the way the shell's own
// close commands do (Alt+F4, the overview's close button), by asking its client.
import Gio from 'gi://Gio';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

const IFACE = `<node>
  <interface name="org.numeon.E2E">
    <method name="Close"><arg type="t" direction="in" name="id"/><arg type="b" direction="out"/></method>
  </interface>
</node>`;

export default class NumeonE2E extends Extension {
    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(IFACE, this);
        this._object.export(Gio.DBus.session, '/org/numeon/E2E');
        this._name = Gio.bus_own_name(Gio.BusType.SESSION, 'org.numeon.E2E', Gio.BusNameOwnerFlags.NONE,
            null, null, null);
    }

    disable() {
        Gio.bus_unown_name(this._name);
        this._object.unexport();
        this._object = null;
    }

    Close(id) {
        const window = global.display.list_all_windows().find(w => String(w.get_id()) === String(id));
        if (!window)
            return false;
        window.delete(global.get_current_time());
        return true;
    }
}
