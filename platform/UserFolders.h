#pragma once

#include <juce_core/juce_core.h>

namespace Utils
{
    /** The current user's documents folder, as the system names it; it is not created.
        Empty when the system cannot tell. On Linux this is the XDG documents folder. */
    juce::File getUserDocumentsFolder();

    /** The current user's own temporary folder, which no other user can read or write.

        On Windows this is the user's temporary folder. On other systems "/tmp" and
        "/var/tmp" are shared by every user, so this is $XDG_RUNTIME_DIR when it is set to
        an absolute path naming a real folder (not a link) that belongs to the user and
        grants nobody else any access; otherwise the folder "runtime-<user id>" under the
        system's temporary folder ($TMPDIR or "/tmp"), created with mode 0700 when missing
        and used only when it, too, is a real folder of the user's that nobody else may use.
        Empty when no such folder can be had. */
    juce::File getUserTemporaryFolder();
}
