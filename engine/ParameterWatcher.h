#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/** Polls one host parameter once per audio block.

    The engine does not listen to its parameters: it asks each watcher once per
    block whether the value moved since the previous poll. A watcher remembers the
    normalised value (0 to 1) it saw last and the one before the last change, and
    derives from them either the plain value (float kind) or an on/off state (bool
    kind, on from a normalised value of 0.5 up; a switch reports a change only when it
    is switched, not when its value moves within one half). A poll that sees a change
    runs the change callback, unless a link sync wrote the value and asked for the
    callback to be skipped once.

    A new watcher is forced: its first poll reports a change even when the value
    equals what it saw, so that the engine takes up every setting in its first block.
*/
class ParameterWatcher
{
public:
    enum class Kind
    {
        floatValue,
        boolValue
    };

    explicit ParameterWatcher (Kind kindToUse = Kind::floatValue) noexcept;
    ~ParameterWatcher();

    /** Starts watching a parameter (not owned) and records its present value as both
        the current and the previous value. The force flag keeps its value. */
    void bind (juce::RangedAudioParameter* parameterToWatch);

    /** The per-block poll: notes whether the value changed and runs the callback. */
    void update();

    /** Float kind: derives the plain value from the normalised one through the
        parameter's range, snapped to its interval. */
    void updatePlainValue();

    /** Asks the next poll that sees a change to skip the change callback once.
        Safe to call from another thread than the one that polls. */
    void suppressNextCallback() noexcept       { suppressCallback.store (true); }
    bool isCallbackSuppressed() const noexcept { return suppressCallback.load(); }

    /** Takes back a request of suppressNextCallback() that no change will follow. */
    void clearSuppressedCallback() noexcept    { suppressCallback.store (false); }

    Kind getKind() const noexcept { return kind; }

    //==============================================================================
    /** True when the last poll saw a new value (or was forced). */
    bool changed = false;

    /** The watched parameter; not owned. */
    juce::RangedAudioParameter* parameter = nullptr;

    /** Run by a poll that sees a change; may be empty. */
    std::function<void()> onChange;

    /** Normalised value (0 to 1) seen at the last poll, and the one before the last change. */
    float norm = 0.0f;
    float prevNorm = 0.0f;

    /** Float kind: the plain value (in the parameter's own unit) of norm and of prevNorm. */
    float plainValue = 0.0f;
    float prevPlainValue = 0.0f;

    /** Bool kind: norm is 0.5 or more, now and before the last change. */
    bool isOn = false;
    bool wasOn = false;

    /** The next poll reports a change even if the value is equal. */
    bool force = true;

private:
    /** The parameter's normalised value, as its getValue() gives it; for a float parameter
        worked out again only when its plain value has changed since the last poll, since
        the framework's conversion (a power for a skewed range) would otherwise run on
        every poll of every parameter. */
    float readNormalisedValue() noexcept;

    Kind kind;

    /** The watched parameter when it is exactly the framework's float parameter, whose
        normalised value is its range's conversion of its plain value; else null. */
    const juce::AudioParameterFloat* floatParameter = nullptr;
    float lastPlain = 0.0f;
    float lastNormalised = 0.0f;
    bool hasLastPlain = false;

    /** Set by a link sync, possibly from the message thread (the editor's copy
        buttons) while the audio thread polls; hence atomic. */
    std::atomic<bool> suppressCallback { false };

    JUCE_DECLARE_NON_COPYABLE (ParameterWatcher)
};
