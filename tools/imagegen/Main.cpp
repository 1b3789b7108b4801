// The image generator: draws every image of the editor into a folder of PNG
// files, or puts the images of such a folder together on one contact sheet.
//
//   KestruneImageGen --write <image folder> [--fonts <folder>] [--only <file name>]
//   KestruneImageGen --gallery <image folder> <sheet.png> [--controls <controls.png>] [--fonts <folder>]
//   KestruneImageGen --zoom <in.png> <x> <y> <w> <h> <scale> <out.png>   (for close review)

#include "ArtworkStyle.h"
#include "Gallery.h"
#include "ImageCatalogue.h"
#include "RasterTools.h"

#include <iostream>

namespace
{
    // Returns the argument that stands index places after the option, so --zoom reads its seven
    // values with index 1 to 7. An absent option, or a list that ends too early, gives an empty
    // string, which callers treat as not given.
    juce::String optionValue (const juce::StringArray& args, const juce::String& option, int index = 1)
    {
        // indexOf gives -1 for an absent option; without the at >= 0 test, -1 + 1 would return the
        // first argument.
        const auto at = args.indexOf (option);
        return at >= 0 && at + index < args.size() ? args[at + index] : juce::String();
    }

    // Resolves a relative path against the working directory; an absolute path passes through
    // unchanged.
    juce::File fileFromArgument (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // Returns the process exit code. The first failed write ends the run with 1 and leaves the
    // images already written in the folder.
    int writeImages (const juce::File& folder, const juce::String& only)
    {
        auto written = 0;

        for (const auto& entry : ImageCatalogue::entries())
        {
            if (only.isNotEmpty() && entry.fileName != only)
                continue;

            const auto file = folder.getChildFile (entry.fileName);

            if (! RasterTools::writePng (entry.draw(), file))
            {
                std::cerr << "Could not write " << file.getFullPathName() << std::endl;
                return 1;
            }

            std::cout << "wrote " << file.getFullPathName() << std::endl;
            ++written;
        }

        // Nothing written counts as failure, so an --only name that matches no entry gives 1.
        return written > 0 ? 0 : 1;
    }
}

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto fontFolder = optionValue (args, "--fonts").isNotEmpty() ? fileFromArgument (optionValue (args, "--fonts"))
                                                                        : juce::File ("/usr/share/fonts/truetype/dejavu");

    // Fonts are loaded before the mode is chosen, so every mode, even --zoom, ends with 1 when
    // they cannot be loaded.
    if (! ArtworkStyle::loadFonts (fontFolder))
    {
        std::cerr << "The DejaVu fonts were not found in " << fontFolder.getFullPathName() << std::endl;
        return 1;
    }

    if (args.contains ("--write"))
        return writeImages (fileFromArgument (optionValue (args, "--write")), optionValue (args, "--only"));

    if (args.contains ("--zoom"))
    {
        const auto source = juce::ImageFileFormat::loadFrom (fileFromArgument (optionValue (args, "--zoom")));
        const juce::Rectangle<int> area (optionValue (args, "--zoom", 2).getIntValue(), optionValue (args, "--zoom", 3).getIntValue(),
                                         optionValue (args, "--zoom", 4).getIntValue(), optionValue (args, "--zoom", 5).getIntValue());
        // A missing or non-numeric scale reads as 0 and is raised to 1. An area of 40 x 30 at
        // scale 4 gives an image of 160 x 120.
        const auto scale = juce::jmax (1, optionValue (args, "--zoom", 6).getIntValue());
        auto zoomed = RasterTools::makeImage (area.getWidth() * scale, area.getHeight() * scale);
        {
            juce::Graphics g (zoomed);
            // An opaque dark red ground, so that transparent parts of the source can be judged as
            // they would look on a plate of that tone.
            g.fillAll (juce::Colour (0xff5b1414));
            // Low quality resampling does not blend neighbours, so each source pixel stays a
            // hard-edged block of scale x scale pixels.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImage (source, 0, 0, zoomed.getWidth(), zoomed.getHeight(), area.getX(), area.getY(), area.getWidth(), area.getHeight());
        }
        return RasterTools::writePng (zoomed, fileFromArgument (optionValue (args, "--zoom", 7))) ? 0 : 1;
    }

    if (args.contains ("--gallery"))
    {
        const auto controlsPath = optionValue (args, "--controls");
        // Without --controls a null image is handed to Gallery::build.
        const auto controls = controlsPath.isNotEmpty() ? juce::ImageFileFormat::loadFrom (fileFromArgument (controlsPath))
                                                        : juce::Image();
        const auto sheet = Gallery::build (fileFromArgument (optionValue (args, "--gallery")), controls);
        const auto file = fileFromArgument (optionValue (args, "--gallery", 2));

        if (! RasterTools::writePng (sheet, file))
        {
            std::cerr << "Could not write " << file.getFullPathName() << std::endl;
            return 1;
        }

        std::cout << "wrote " << file.getFullPathName() << std::endl;
        return 0;
    }

    std::cerr << "usage: KestruneImageGen --write <image folder> [--only <file name>] [--fonts <folder>]\n"
                 "       KestruneImageGen --gallery <image folder> <sheet.png> [--controls <controls.png>] [--fonts <folder>]"
              << std::endl;
    // Reached when no mode option was given; 2 tells wrong usage apart from the 1 of a failed run.
    return 2;
}
