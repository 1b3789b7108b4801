/*
 * Ties each image file name to a function that draws it, so that names and drawing code meet in
 * one table. Building the table draws nothing: it holds plain functions and small closures, which
 * run when an entry's draw is called. ImageCatalogue::draw finds one entry by name and runs it,
 * while other code can walk entries() for the names alone.
 */
#include "ImageCatalogue.h"

#include "CaptionArtwork.h"
#include "DisplayArtwork.h"
#include "IconArtwork.h"
#include "KnobArtwork.h"
#include "PanelArtwork.h"

namespace
{
    // Stores the arguments for a later call. The text is kept as a pointer, not copied, so it must
    // outlive the closure, as the string literals below do. It is read as UTF-8 because one
    // caption has bytes outside ASCII.
    std::function<juce::Image()> caption (int w, int h, const char* text, float capHeight, bool condensed = true)
    {
        return [=] { return CaptionArtwork::caption (w, h, juce::String::fromUTF8 (text), capHeight, condensed); };
    }

    std::function<juce::Image()> ringNamed (const std::string& fileName)
    {
        // The name is captured by copy: the reference may point to a temporary made from a
        // literal, which is gone by the time the closure runs.
        return [fileName]
        {
            for (const auto& ring : KnobGeometry::rings())
                if (ring.fileName == fileName)
                    return KnobArtwork::ring (ring);

            // The ring is looked up when drawing, so a name that matches no ring shows up as an
            // invalid image then, not while the table is built.
            return juce::Image();
        };
    }
}

// Returns a new list on each call. Names should be unique, since draw() stops at the first match
// and Gallery keys its images by name.
std::vector<ImageCatalogue::Entry> ImageCatalogue::entries()
{
    return {
        { "background.png", PanelArtwork::background },
        { "kestrune_logo.png", PanelArtwork::productLogo },
        { "logo-192.png", PanelArtwork::makerLogo },
        { "knob96.png", [] { return KnobArtwork::strip (KnobGeometry::large()); } },
        { "newknob64.png", [] { return KnobArtwork::strip (KnobGeometry::small()); } },
        { "shadow96.png", [] { return KnobArtwork::shadow (KnobGeometry::large()); } },
        { "shadow64.png", [] { return KnobArtwork::shadow (KnobGeometry::small()); } },
        { "gradpitch96.png", ringNamed ("gradpitch96.png") },
        { "graddelay96.png", ringNamed ("graddelay96.png") },
        { "gradlevel64.png", ringNamed ("gradlevel64.png") },
        { "gradpan64.png", ringNamed ("gradpan64.png") },
        { "gradfeedback64.png", ringNamed ("gradfeedback64.png") },
        { "gradhicut64.png", ringNamed ("gradhicut64.png") },
        { "gradlfo64.png", ringNamed ("gradlfo64.png") },
        { "gradgain64.png", ringNamed ("gradgain64.png") },
        { "rect_togglebutton.png", DisplayArtwork::switchStrip },
        { "levelmeter.png", DisplayArtwork::levelMeter },
        { "digits-red32.png", [] { return DisplayArtwork::digits (24, 32); } },
        { "digits-red26.png", [] { return DisplayArtwork::digits (20, 26); } },
        { "displayBackground.png", DisplayArtwork::displayBackground },
        { "toolbar.png", IconArtwork::strip },
        { "labelinput.png", caption (56, 16, "INPUT", 10.0f, false) },
        { "labeloutput.png", caption (73, 16, "OUTPUT", 10.0f, false) },
        { "labelstereofb.png", caption (86, 24, "STEREO\nFEEDBACK", 8.0f) },
        { "labelshifterslink.png", caption (96, 12, "SHIFTERS LINK", 8.0f) },
        { "labelmono.png", caption (33, 12, "MONO", 8.0f) },
        { "labellink.png", caption (36, 12, "LINK", 8.0f) },
        { "labelrevlink.png", caption (36, 24, "REV\nLINK", 8.0f) },
        { "labelpanlink.png", caption (25, 12, "PAN", 8.0f) },
        { "labelpingpong.png", caption (30, 24, "PING\nPONG", 8.0f) },
        { "labelboth.png", caption (29, 12, "BOTH", 8.0f) },
        { "labelpitch.png", caption (62, 18, "PITCH", 11.0f, false) },
        { "labeldelay.png", caption (68, 18, "DELAY", 11.0f, false) },
        { "labellevel.png", caption (56, 16, "LEVEL", 10.0f, false) },
        { "labelpan.png", caption (39, 16, "PAN", 10.0f, false) },
        { "labelfeedback.png", caption (94, 16, "FEEDBACK", 10.0f, false) },
        { "labelhicut.png", caption (61, 16, "HI-CUT", 10.0f, false) },
        { "labellfo.png", caption (36, 16, "LFO", 10.0f, false) },
        { "labelmicro.png", caption (37, 12, "\xce\xbcPITCH", 8.0f) },
        { "labelmode.png", CaptionArtwork::modeCaption },
        { "labelflange.png", caption (41, 12, "FLANGE", 8.0f) },
        { "labeloff.png", caption (31, 12, "MUTE", 8.0f) },
        { "labelvintage.png", caption (45, 12, "VINTAGE", 8.0f) },
    };
}

juce::Image ImageCatalogue::draw (const juce::String& fileName)
{
    // The names must match exactly, including the extension. Only the matching entry's function is
    // run.
    for (const auto& entry : entries())
        if (entry.fileName == fileName)
            return entry.draw();

    return {};
}
