/*
 * Builds the two kinds of form body in memory. Both write the parameters in list order; the
 * multipart one then adds the files piece by piece. Its kFormBoundary must be the one named in the
 * request's Content-Type header, or the receiver cannot split the parts.
 */
#include "pageload/road/DirectRequestBody.h"

#include "base/stream/MBufWriter.h"
#include "base/stream/MFileReader.h"
#include "base/text/TextEscapes.h"
#include "contracts/MPageRequest.h"

#include <climits>

namespace
{

constexpr int kFilePiece = 4000;

void WriteBoundaryLine(MBufWriter& body)
{
    body.WriteStringA("--");
    body.WriteUTF8(kFormBoundary);
    body.WriteStringA("\r\n");
}

// The leaf name of a device path.
CString FileNameOf(const CString& path)
{
    const int slash = path.ReverseFind(u'\\');
    // For "C:\pics\a.gif" slash is 7 and the name is "a.gif"; a path whose only backslash comes
    // first stays whole.
    return slash >= 1 ? path.Mid(slash + 1) : path;
}

void WriteFilePart(MBufWriter& body, const CString& name, const CString& path)
{
    MFileReader file;
    // Left before the boundary line is written, so a file that does not open leaves no empty part
    // behind.
    if (!file.Open(path))
        return;
    WriteBoundaryLine(body);
    body.WriteUTF8(u"Content-Disposition: form-data; name=\"" + name + u"\"; filename=\"" + FileNameOf(path) +
                   u"\"\r\nContent-Type: image/gif\r\n\r\n");
    unsigned char piece[kFilePiece];
    for (int count = file.Read(piece, kFilePiece); count > 0; count = file.Read(piece, kFilePiece))
        body.WriteBytes(piece, count);
    body.WriteStringA("\r\n");
}

} // namespace

std::unique_ptr<MBufWriter> BuildUrlEncodedBody(const MPageRequest& request)
{
    auto body = std::make_unique<MBufWriter>(INT_MAX);
    const NameValueList& params = request.params;
    for (int i = 0; i < params.GetCount(); ++i)
    {
        if (i > 0)
            body->WriteStringA("&");
        // Encoding keeps a "&" or "=" inside a value apart from the separators: "a&b" goes out as
        // "a%26b".
        body->WriteUTF8(UrlEncode(params.NameAt(i)) + u"=" + UrlEncode(params.ValueAt(i)));
    }
    return body;
}

std::unique_ptr<MBufWriter> BuildMultipartBody(const MPageRequest& request)
{
    auto body = std::make_unique<MBufWriter>(INT_MAX);
    const NameValueList& params = request.params;
    for (int i = 0; i < params.GetCount(); ++i)
    {
        WriteBoundaryLine(*body);
        body->WriteUTF8(u"Content-Disposition: form-data; name=\"" + UrlEncode(params.NameAt(i)) +
                        u"\"\r\n\r\n" + params.ValueAt(i) + u"\r\n");
    }
    const NameValueList& files = request.fileParts;
    for (int i = 0; i < files.GetCount(); ++i)
        WriteFilePart(*body, files.NameAt(i), files.ValueAt(i));
    // The "--" on both sides ends the form, so WriteBoundaryLine, which writes only the leading
    // one, does not serve here.
    body->WriteStringA("--");
    body->WriteUTF8(kFormBoundary);
    body->WriteStringA("--\r\n");
    return body;
}
