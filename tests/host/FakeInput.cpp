/*
 * Sends fake Return presses and left clicks to an X display and reads its pixels back, calling
 * Xlib through function pointers found at run time. The constructor resolves them and opens the
 * connection that the key and pixel methods use; clicks travel over FakePointer's separate
 * connection. Check isAvailable() first, because pressReturn() and hashOfScreen() use the pointers
 * untested. The input methods run the message loop between steps, so windows can react before the
 * next event.
 */
#include "FakeInput.h"
#include "FakePointer.h"
#include "support/MessageLoop.h"

#include <cstdlib>
#include <dlfcn.h>

namespace
{
    // The leading fields of Xlib's XImage, in its order.
    struct ImagePrefix
    {
        // Xlib allocates the struct and this type is laid over it, so reordering or resizing a
        // field makes the reads after it wrong.
        int width, height, xoffset, format;
        char* data;
        int byteOrder, bitmapUnit, bitmapBitOrder, bitmapPad, depth, bytesPerLine, bitsPerPixel;
    };
}

FakeInput::FakeInput()
{
    const char* displayName = std::getenv ("DISPLAY");
    x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
    xtst = ::dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_GLOBAL);

    if (displayName == nullptr || x11 == nullptr || xtst == nullptr)
        return;

    openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
    closeDisplay = reinterpret_cast<CloseDisplay> (::dlsym (x11, "XCloseDisplay"));
    flush = reinterpret_cast<Flush> (::dlsym (x11, "XFlush"));
    keysymToKeycode = reinterpret_cast<KeysymToKeycode> (::dlsym (x11, "XKeysymToKeycode"));
    fakeKey = reinterpret_cast<FakeKey> (::dlsym (xtst, "XTestFakeKeyEvent"));
    defaultRootWindow = reinterpret_cast<DefaultRootWindow> (::dlsym (x11, "XDefaultRootWindow"));
    getImage = reinterpret_cast<GetImage> (::dlsym (x11, "XGetImage"));
    xFree = reinterpret_cast<XFree> (::dlsym (x11, "XFree"));

    // The connection opens last, so a non-null display also means that the function pointers above
    // are set.
    if (openDisplay && closeDisplay && flush && keysymToKeycode && fakeKey
        && defaultRootWindow && getImage && xFree)
        display = openDisplay (displayName);
}

FakeInput::~FakeInput()
{
    if (display != nullptr)
        closeDisplay (display);
}

bool FakeInput::isAvailable() const noexcept
{
    // The constructor finds the fake key function but does not ask the server for the extension;
    // FakePointer makes that query.
    return display != nullptr && FakePointer::isAvailable();
}

void FakeInput::click (juce::Point<int> screenPosition)
{
    FakePointer::moveTo (screenPosition);
    runMessageLoopFor (100);
    FakePointer::pressLeftButton();
    runMessageLoopFor (50);
    FakePointer::releaseLeftButton();
    runMessageLoopFor (200);
}

void FakeInput::pressReturn()
{
    const auto code = keysymToKeycode (display, 0xff0d);   // XK_Return
    fakeKey (display, code, 1, 0);
    // Xlib buffers requests: without the flush the press could stay in this process while the loop
    // below waits for its effect.
    flush (display);
    runMessageLoopFor (50);
    fakeKey (display, code, 0, 0);
    flush (display);
    runMessageLoopFor (200);
}

juce::int64 FakeInput::hashOfScreen (juce::Rectangle<int> area)
{
    auto* image = static_cast<ImagePrefix*> (getImage (display, defaultRootWindow (display), area.getX(), area.getY(),
                                                       (unsigned int) area.getWidth(), (unsigned int) area.getHeight(),
                                                       ~0ul, 2 /* ZPixmap */));
    if (image == nullptr)
        return 0;

    // Hex text keeps zero bytes, which would end a plain string. Whole rows are hashed, padding
    // included: 50 rows of 400 bytes give 20000 bytes, so 40000 digits.
    const auto hash = juce::String::toHexString (image->data, image->bytesPerLine * image->height, 0).hashCode64();
    // The pointer to the pixels is inside the struct, so the struct is freed last.
    xFree (image->data);
    xFree (image);
    return hash;
}

juce::Image FakeInput::imageOfScreen (juce::Rectangle<int> area)
{
    if (display == nullptr)
        return {};

    auto* image = static_cast<ImagePrefix*> (getImage (display, defaultRootWindow (display), area.getX(), area.getY(),
                                                       (unsigned int) area.getWidth(), (unsigned int) area.getHeight(),
                                                       ~0ul, 2 /* ZPixmap */));
    if (image == nullptr)
        return {};

    juce::Image pixels;

    // A 24-bit display keeps each pixel in 32 bits, blue in the lowest byte (least significant
    // byte first, as the tests' virtual display sends them).
    if (image->bitsPerPixel == 32 && image->byteOrder == 0)
    {
        pixels = juce::Image (juce::Image::RGB, image->width, image->height, false);

        for (int y = 0; y < image->height; ++y)
        {
            // Rows step by bytesPerLine, which can exceed 4 * width. At x = 2, blue is byte 8,
            // green 9 and red 10.
            const auto* row = reinterpret_cast<const juce::uint8*> (image->data + y * image->bytesPerLine);

            for (int x = 0; x < image->width; ++x)
                pixels.setPixelAt (x, y, juce::Colour (row[4 * x + 2], row[4 * x + 1], row[4 * x]));
        }
    }

    xFree (image->data);
    xFree (image);
    return pixels;
}
