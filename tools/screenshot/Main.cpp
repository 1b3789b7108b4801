// Draws the real editor, as a host shows it, into PNG files: once at 100 % zoom and once at 150 %.
// The processor reads and writes its settings, presets and shared block in the user's folders, so
// the program first points HOME, the XDG folders and the temporary folder at a scratch folder of
// its own, which it deletes again: the pictures show the default parameters and the default
// zoom, whatever the user has stored, and the user's files stay untouched.

#include "plugin/RovanelShifterAudioProcessor.h"
#include "plugin/RovanelShifterAudioProcessorEditor.h"
#include "ui/GlobalScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace
{
    /** A private scratch folder standing in for the user's folders; empty on failure. */
    std::string makeScratchHome()
    {
        const char* systemTemp = std::getenv ("TMPDIR");
        std::string scratch = std::string (systemTemp != nullptr && *systemTemp != 0 ? systemTemp : "/tmp")
                                + "/kestrune-screenshot-XXXXXX";

        if (::mkdtemp (scratch.data()) == nullptr)
            return {};

        for (const auto* sub : { "/home", "/home/.config", "/home/.local", "/home/.local/share", "/home/.cache", "/tmp", "/run" })
            ::mkdir ((scratch + sub).c_str(), 0700);

        ::setenv ("HOME", (scratch + "/home").c_str(), 1);
        ::setenv ("XDG_CONFIG_HOME", (scratch + "/home/.config").c_str(), 1);
        ::setenv ("XDG_DATA_HOME", (scratch + "/home/.local/share").c_str(), 1);
        ::setenv ("XDG_CACHE_HOME", (scratch + "/home/.cache").c_str(), 1);
        ::setenv ("XDG_RUNTIME_DIR", (scratch + "/run").c_str(), 1);
        ::setenv ("TMPDIR", (scratch + "/tmp").c_str(), 1);
        return scratch;
    }

    /** The editor drawn at a zoom over black, as the host's view behind it shows. */
    juce::Image drawEditor (juce::Component& editor, float zoom)
    {
        Utils::setGlobalScale (zoom);
        const auto drawn = editor.createComponentSnapshot (editor.getLocalBounds(), true, zoom);

        juce::Image picture (juce::Image::RGB, drawn.getWidth(), drawn.getHeight(), true);
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (drawn, 0, 0);
        return picture;
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        return stream.openedOk() && png.writeImageToStream (image, stream);
    }

    int drawPictures (const juce::File& normal, const juce::File& zoomed)
    {
        RovanelShifterAudioProcessor processor;
        processor.setPlayConfigDetails (1, 2, 48000.0, 512);
        processor.prepareToPlay (48000.0, 512);

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto ok = writePng (drawEditor (*editor, 1.0f), normal);
        ok = writePng (drawEditor (*editor, 1.5f), zoomed) && ok;
        Utils::setGlobalScale (1.0f);

        editor.reset();
        processor.releaseResources();

        if (! ok)
            std::fprintf (stderr, "could not write %s or %s\n", normal.getFullPathName().toRawUTF8(),
                          zoomed.getFullPathName().toRawUTF8());

        return ok ? 0 : 1;
    }
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <editor.png> <editor-150.png>\n", argv[0]);
        return 2;
    }

    // The output names are taken before HOME changes, so that "~" or relative paths mean what
    // the caller meant.
    const auto normal = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto zoomed = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);

    const auto scratch = makeScratchHome();

    if (scratch.empty())
    {
        std::perror ("mkdtemp");
        return 1;
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = drawPictures (normal, zoomed);
    }

    juce::File (scratch).deleteRecursively();

    if (result == 0)
        std::printf ("wrote %s and %s\n", normal.getFullPathName().toRawUTF8(), zoomed.getFullPathName().toRawUTF8());

    return result;
}
