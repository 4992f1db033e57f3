#include "download/DownloadDescriptors.h"

#include "base/stream/FileUtil.h"
#include "base/stream/MKeyValueFile.h"
#include "base/stream/MXmlTextFile.h"
#include "base/text/TextConversion.h"
#include "base/thread/MUIBridge.h"
#include "base/url/UrlUtil.h"
#include "contracts/DownloadRequest.h"
#include "contracts/IDownLoadCenter.h"
#include "contracts/WindowCommands.h"
#include "download/MDownTaskMT.h"
#include "net/http/DownloadUrl.h"
#include "net/http/MURL.h"

namespace
{

// Bounded: a descriptor is a few lines; anything larger is no descriptor.
bool IsReadableDescriptor(const CString& path)
{
    const int size = GetFileSize(path);
    return size > 0 && size <= kMaxDescriptorBytes;
}

CString JarUrlValue(const CString& path)
{
    const MKeyValueFile descriptor(ToUtf8String(path), ":", false);
    const MKeyValueFile::Line* line = descriptor.FindLine(nullptr, "MIDlet-Jar-URL");
    if (!line || !line->value)
        return CString();
    // JSR 118 (MIDP 2.0): a descriptor is UTF-8.
    CString value = Utf8ToString(*line->value);
    value.Trim();
    return value;
}

CString SizeInKilobytes(int size)
{
    CString text;
    text.Format(u"%.1f", size > 0 ? size / 1024.0 : 0.0);
    return text;
}

// The yes/no dialog page's answer to the question about the object.
LRESULT AskAboutObject(const MXmlTextFile& descriptor)
{
    // NOTE: the descriptor's texts are put in as they stand; none of them is ever a format.
    const CString question = u"Имя:" + descriptor.GetVendor() + u" \r\nФайл:" + descriptor.GetName() +
                             u" \r\nРазмер:" + SizeInKilobytes(descriptor.GetSize()) + u" Kb \r\nЗагрузить?";
    CString dialog = u"ext:dlg:yesno:";
    AppendUrlParam(dialog, u"title", u"Подсказки", true);
    AppendUrlParam(dialog, u"msg", question, false);
    AppendUrlParam(dialog, u"type", u"MB_YESNO", false);
    return MUIBridge::GetInstance().OpenUrl(dialog);
}

// The descriptor's name as one leaf, with the extension of the object's file name.
CString ObjectFileName(const CString& name, const CString& objectUri)
{
    CString objectPath;
    StripUrlQuery(objectUri, objectPath);
    CString objectName;
    FileNameFromUrl(objectPath, objectName);
    CString extension;
    CString leaf = MakeLeafFileName(name);
    if (GetFileExtension(extension, objectName))
        leaf = MakeLeafFileName(leaf + u"." + extension);
    return leaf;
}

// With a scheme, or scheme-relative ("//host/x"): it names its own host.
bool IsAbsoluteAddress(const CString& value)
{
    return value.Find(u"://") >= 0 || value.Left(2) == u"//";
}

// NOTE: a descriptor that a descriptor led to starts nothing, so that no server leads on without end.
bool LeadsOn(MDownTaskMT& task, int kind)
{
    return task.GetKind() == kind && !task.IsFromDescriptor() && IsReadableDescriptor(task.GetFilePath());
}

} // namespace

bool FetchJavaArchive(MDownTaskMT& task, IDownLoadCenter& center)
{
    if (!LeadsOn(task, MDownTaskMT::kJavaDescriptor))
        return false;
    const CString value = JarUrlValue(task.GetFilePath());
    // An absolute archive address starts nothing: the archive lies beside its descriptor.
    if (value.IsEmpty() || IsAbsoluteAddress(value))
        return false;
    // NOTE: the folder is that of the path: a "/" in the query is no folder.
    CString descriptorUrl;
    StripUrlQuery(task.GetUrl(), descriptorUrl);
    const int slash = descriptorUrl.ReverseFind(u'/');
    if (slash < 0)
        return false;
    DownloadRequest request;
    request.referrer = task.GetReferrer();
    request.url = MURL(descriptorUrl.Left(slash + 1)).ResolveLink(value);
    // An archive is fetched once.
    if (!IsDownloadUrl(request.url) || center.HasUrl(request.url))
        return false;
    request.targetPath = DirectoryPartOf(task.GetFilePath()) + request.GetFileName();
    request.fromDescriptor = 1;
    return center.Add(request);
}

bool ConfirmOmaObject(MDownTaskMT& task, IDownLoadCenter& center)
{
    if (!LeadsOn(task, MDownTaskMT::kOmaDescriptor))
        return false;
    MXmlTextFile descriptor;
    if (!descriptor.Load(task.GetFilePath()))
        return false;
    if (AskAboutObject(descriptor) != DialogAnswer::kYes)
    {
        // NOTE: the answer acts on its own task, by its id, whatever page is current.
        center.Delete(center.IndexOfId(task.GetId()), true);
        return true;
    }
    CString objectUri = descriptor.GetObjectUri();
    objectUri.Trim();
    if (objectUri.Find(u'/') < 0 || !IsDownloadUrl(objectUri) || center.HasUrl(objectUri))
        return false;
    task.SetUrl(objectUri);
    task.SetFromDescriptor(true);
    CString notifyUri = descriptor.GetInstallNotifyUri();
    notifyUri.Trim();
    if (IsDownloadUrl(notifyUri))
        task.SetNotifyUrl(notifyUri);
    // The file takes its name before the object is fetched into it.
    if (!descriptor.GetName().IsEmpty())
        task.Rename(ObjectFileName(descriptor.GetName(), objectUri));
    center.Restart(center.IndexOfId(task.GetId()));
    return true;
}
