#pragma once

#include "base/stream/MBufReader.h"
#include "markup/IReader.h"
#include "markup/MTag.h"
#include "markup/MTagPasterEx.h"
#include "markup/MTagRouter.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{

// A byte source over a copy of bytes.
inline std::unique_ptr<MBufReader> BytesSource(const std::string& bytes)
{
    std::unique_ptr<unsigned char[]> copy(new unsigned char[bytes.size() + 1]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return std::make_unique<MBufReader>(std::move(copy), static_cast<int>(bytes.size()));
}

// Every character up to the reader's end.
inline std::u16string ReadAllChars(IReader& reader)
{
    std::u16string text;
    for (int ch = reader.ReadChar(); ch != -1; ch = reader.ReadChar())
        text += static_cast<char16_t>(ch);
    return text;
}

// Keeps the dump of every tag it gets.
class RecordingRouter : public MTagRouter
{
public:
    int OnTag(MTag* tag) override
    {
        std::unique_ptr<MTag> owned(tag);
        dumps.push_back(owned->Dump().Str());
        return 1;
    }

    std::vector<std::u16string> dumps;
};

// The tags of a document as the deck builder keeps them: an empty element as its start and end tag, no
// declarations.
class TagCollector : public MTagRouter
{
public:
    int OnTag(MTag* tag) override
    {
        std::unique_ptr<MTag> owned(tag);
        if (!owned)
            return 0;
        if (owned->GetKind() == kTagDeclaration)
            return 1;
        if (owned->GetKind() == kTagEmpty)
        {
            std::unique_ptr<MTag> end(owned->MakeEndTag());
            owned->SetStartKind();
            tags.push_back(std::move(owned));
            if (end)
                tags.push_back(std::move(end));
            return 1;
        }
        tags.push_back(std::move(owned));
        return 1;
    }

    std::vector<std::unique_ptr<MTag>> tags;
};

// The tokenizer's pieces before they become tags: "T text" and "G tag-text".
class PieceRecorder : public MTagPasterEx
{
public:
    explicit PieceRecorder(IReader* reader) : MTagPasterEx(reader, nullptr) {}

    std::vector<std::u16string> pieces;

protected:
    void OnPiece(const TextSpan& piece, bool isText) override
    {
        pieces.push_back((isText ? u"T " : u"G ") +
                         std::u16string(piece.chars, static_cast<size_t>(piece.length)));
    }
};

// The tag dumps of a document read through the tokenizer and the tag builder.
inline std::vector<std::u16string> TagDumps(IReader& reader)
{
    RecordingRouter router;
    MTagPasterEx tokenizer(&reader, &router);
    tokenizer.Run();
    return router.dumps;
}

} // namespace tovix::test
