#pragma once

/** One compiled-in factory preset: its display name (7-bit text) and its parameter-state
    tree in the framework's binary tree format (`juce::ValueTree::writeToStream`).

    The table itself is generated at build time from resources/FactoryPresets.csv by the
    preset compiler in tools/, together with the tree data it points into. */
struct FactoryPresetRecord
{
    const char* name;
    const void* data;
    int size;
};

constexpr int numFactoryPresets = 40;

/** The factory presets in index order: record i is the preset with index i + 1. */
extern const FactoryPresetRecord factoryPresetRecords[numFactoryPresets];
