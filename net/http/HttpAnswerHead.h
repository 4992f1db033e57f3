#pragma once

#include "base/stream/IStreamReader.h"
#include "net/http/MHttpResponse.h"

// The head of one answer as the own HTTP client reads it, byte by byte, off the connection.
struct HttpAnswerHead
{
    static constexpr int kMaxHeadBytes = 256 * 1024;

    int status = HTTP_STATUS_NO_ANSWER;
    // Every line after the status line as received, of the head that counts (after any 100 heads).
    HttpHeaderLines lines;
};

// The status line (the number after its first space), then header lines up to an empty line or the end of
// the data; a 100 head and its lines are passed over and the next status line read. False, with status -9007,
// when no status line came, it held no space, or the head grew past kMaxHeadBytes.
bool ReadAnswerHead(IStreamReader& reader, HttpAnswerHead& head);

// The name before the line's first ':' and the value after it, trimmed; false for a line without ':'.
bool SplitHeaderLine(const CString& line, CString& name, CString& value);

// RFC 9112 6.3: true when the Content-Length lines (or the members of one line's list) give different values.
bool HasConflictingLengths(const HttpHeaderLines& lines);

// A head value as read, one byte a character, turned into the text its bytes spell in UTF-8; kept as it is
// when the bytes are not UTF-8.
CString HeadValueAsUtf8(const CString& value);

// Puts a header that the client reads itself into the response: Content-Length, Content-Type (lower case,
// with the charset as written after "charset="), Content-Disposition, Content-Range, Transfer-Encoding
// (chunked), Content-Encoding (gzip); names without case. False for any other name.
bool TakeAnswerHeader(const CString& name, const CString& value, MHttpResponse& response);
