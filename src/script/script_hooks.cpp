/*
 * Connects the media and platform layers to scripts by filling their hooks, so game changes, state
 * files and frames reach the scripts' callbacks from script_init on.
 */
#include "script/script_hooks.h"

#include "media/media_hooks.h"
#include "platform/platform_hooks.h"
#include "script/callbacks.h"
#include "script/memory_hooks.h"
#include "script/script.h"

namespace kesh {

void script_init() {
    using enum ScriptCallbackKind;

    media_hooks.scripts_stop = script_stop_all;
    media_hooks.scripts_restart = script_restart_all;
    // The hook passes no argument, so the lambda fixes the kind of callback.
    media_hooks.run_started = [] { script_call_callbacks(on_start); };
    media_hooks.state_saving = script_before_save;
    media_hooks.state_loaded = script_after_load;

    platform_hooks.before_emulation = [] { script_call_callbacks(before_emulation); };
    platform_hooks.after_emulation = [] { script_call_callbacks(after_emulation); };
    platform_hooks.after_emulation_gui = [] { script_call_callbacks(after_emulation_gui); };

    script_connect_memory_hooks();
}

} // namespace kesh
