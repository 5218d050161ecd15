/*
 * On Windows ostrevan-cli's calls reach the TOLVANIO.dll of its own folder,
 * loaded by platform/; when it is not there or not whole, the user is told
 * which folder it must be in.
 */
#include <string>

#include "binding/dispatch.h"
#include "cli/device_binding.h"
#include "platform/device_library.h"
#include "platform/win32.h"

namespace cli {

text::Outcome<DeviceBinding> BindDevice() {
    const platform::DeviceLibrary library = platform::LoadDeviceLibrary();
    DeviceBinding bound;
    const std::string folder = "\"" + platform::NarrowTo(library.folder, CP_UTF8) + "\"";
    switch (library.fault) {
        case platform::DeviceLibraryFault::kNone:
            binding::Use(library.functions);
            bound.simulated = library.simulated;
            // The board may behave otherwise than with its maker's folders
            // complete, so the user hears where a part of it came from.
            if (!library.pathFolder.empty())
                platform::WriteErrorLine(
                    L"ostrevan-cli: note: a library that TOLVANIO.dll needs is in none of its "
                    L"own folder and System32; it was taken from the folder \"" +
                    library.pathFolder + L"\" on PATH");
            break;
        case platform::DeviceLibraryFault::kMissing:
            return text::Failure{
                "no TOLVANIO.dll beside the program: the board's library must be in " + folder};
        case platform::DeviceLibraryFault::kNotLoadable:
            return text::Failure{"the TOLVANIO.dll in " + folder +
                                 " could not be loaded (system error " +
                                 std::to_string(library.systemError) + ")"};
        case platform::DeviceLibraryFault::kFunctionMissing:
            return text::Failure{"the TOLVANIO.dll in " + folder + " has no " +
                                 library.missingFunction +
                                 ": it is not a board library of this program"};
    }
    return bound;
}

}  // namespace cli
