#pragma once

// The read-ahead's part of the user's settings, read at once under their lock (the UI thread changes them
// while loading threads and pool workers read them).
struct PreReadSettings
{
    bool on = false;
    bool images = false;
    int depth = 0;

    static PreReadSettings Read();
};
