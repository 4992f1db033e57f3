#pragma once

#include "markup/reader/IReader.h"
#include "markup/tag/MTag.h"
#include "markup/tag/MTagPasterEx.h"
#include "markup/tag/MTagRouter.h"

#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{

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
