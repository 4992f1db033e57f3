#pragma once

#include <array>

class MDownThreadMT;

// One worker's bytes on their way to the file: contiguous bytes from start, written when full, when the
// worker's data stops being contiguous, or when the task closes the file.
struct TaskWriteBuffer
{
    static constexpr int kSize = 30720;

    int count = 0;
    int start = 0;
    int end = 0; // just after the last buffered byte; 0 while never used
    MDownThreadMT* worker = nullptr;
    std::array<unsigned char, kSize> bytes;
};
