// Draws the real editor, as a host shows it, into PNG files: once at 100 % zoom and once at 150 %,
// and, given two more names, once with its presets menu open and the about window on its own.
// The processor reads and writes its settings, presets and shared block in the user's folders, so
// the program first points HOME, the XDG folders and the temporary folder at a scratch folder of
// its own, which it deletes again: the pictures show the default parameters and the default
// zoom, whatever the user has stored, and the user's files stay untouched.

#include "data/WebService.h"
#include "plugin/RovanelShifterAudioProcessor.h"
#include "plugin/RovanelShifterAudioProcessorEditor.h"
#include "support/VirtualDisplay.h"
#include "ui/AboutWindow.h"
#include "ui/GlobalScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
    // The framework's own dispatch step: plug-in builds have no modal loops to run messages with.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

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

    void runMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    /** The editor on the desktop with its presets menu dropped down from the preset button, both
        drawn into one picture over black. */
    juce::Image drawPresetsMenu (RovanelShifterAudioProcessorEditor& editor)
    {
        editor.setTopLeftPosition (40, 40);
        editor.addToDesktop (0);
        editor.setVisible (true);

        // A menu closes at once while no window of the process has the keyboard focus, and on a
        // display without a window manager nobody gives it one.
        editor.toFront (true);
        runMessages (200);

        editor.getToolBar().showPresetsMenu();
        runMessages (600);

        juce::Component* menu = nullptr;

        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c != &editor && c->isVisible())
                menu = c;

        const auto editorArea = editor.getScreenBounds();
        const auto menuArea = menu != nullptr ? menu->getScreenBounds() : editorArea;
        const auto area = editorArea.getUnion (menuArea);

        juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f),
                       editorArea.getX() - area.getX(), editorArea.getY() - area.getY());

        if (menu != nullptr)
        {
            g.drawImageAt (menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f),
                           menuArea.getX() - area.getX(), menuArea.getY() - area.getY());
            juce::PopupMenu::dismissAllActiveMenus();
            runMessages (100);
        }
        else
        {
            std::fprintf (stderr, "the presets menu did not open (is there a display?)\n");
        }

        editor.removeFromDesktop();
        return picture;
    }

    juce::Image drawAboutWindow()
    {
        auto* window = new AboutWindow ([] {});
        window->setVisible (true);
        runMessages (100);
        const auto picture = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
        delete window;
        return picture;
    }

    int drawPictures (const juce::File& normal, const juce::File& zoomed, const juce::File& menu, const juce::File& about)
    {
        RovanelShifterAudioProcessor processor;
        processor.setPlayConfigDetails (1, 2, 48000.0, 512);
        processor.prepareToPlay (48000.0, 512);

        // The pictures are drawn offline: the editor's version check asks a closed local port,
        // and a failed check probes no web site.
        Utils::setServiceUrlOverride ("http://127.0.0.1:9");
        Utils::setMajorWebsites ({});

        std::unique_ptr<RovanelShifterAudioProcessorEditor> editor (
            dynamic_cast<RovanelShifterAudioProcessorEditor*> (processor.createEditor()));
        auto ok = writePng (drawEditor (*editor, 1.0f), normal);
        ok = writePng (drawEditor (*editor, 1.5f), zoomed) && ok;
        Utils::setGlobalScale (1.0f);

        if (menu != juce::File())
            ok = writePng (drawPresetsMenu (*editor), menu) && ok;

        if (about != juce::File())
            ok = writePng (drawAboutWindow(), about) && ok;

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
    if (argc != 3 && argc != 5)
    {
        std::fprintf (stderr, "usage: %s <editor.png> <editor-150.png> [<editor-presets-menu.png> <about.png>]\n", argv[0]);
        return 2;
    }

    // The output names are taken before HOME changes, so that "~" or relative paths mean what
    // the caller meant.
    const auto normal = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto zoomed = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    const auto menu = argc == 5 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]) : juce::File();
    const auto about = argc == 5 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[4]) : juce::File();

    // A bare virtual display (no window manager) needs a few atoms before windows can open.
    VirtualDisplay::prepareForWindows();

    const auto scratch = makeScratchHome();

    if (scratch.empty())
    {
        std::perror ("mkdtemp");
        return 1;
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = drawPictures (normal, zoomed, menu, about);
    }

    juce::File (scratch).deleteRecursively();

    if (result == 0)
        std::printf ("wrote %s and %s\n", normal.getFullPathName().toRawUTF8(), zoomed.getFullPathName().toRawUTF8());

    return result;
}
