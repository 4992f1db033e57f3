#pragma once

// What the image objects read of encoded bytes without decoding them.

// True when the data holds at least ten bytes and any one of the JFIF marks is in place: byte 4 is 0, byte 5
// is 16, byte 6 "J", byte 7 "F", byte 8 "I" or byte 9 "F". A false positive only costs ParseJpegSize's look.
// NOTE: shorter data answers false before any byte is read.
bool IsJpegData(const unsigned char* bytes, int length);

// The picture size from the first start-of-frame segment (0xC0-0xC3, 0xC5-0xC7, 0xC9-0xCB, 0xCD-0xCF) of
// data that begins 0xFF 0xD8; every other segment is skipped by its length. false when the data runs out,
// a segment length is below 2, seven 0xFF fill bytes come in a row, or the frame segment is too short to hold
// the size.
bool ParseJpegSize(const unsigned char* bytes, int length, int* width, int* height);
