#pragma once

// What a finished descriptor download leads to: a Java application descriptor (JAD) names its archive, an
// OMA download descriptor names a media object that the user is asked about. Both run on the UI thread.

class IDownLoadCenter;
class MDownTaskMT;

// A descriptor larger than this is not read.
constexpr int kMaxDescriptorBytes = 64 * 1024;

// A JAD task (kind 1): its "MIDlet-Jar-URL" resolved against the descriptor's folder on the server, added to
// the centre as a new task beside the descriptor's file. True when a task was added.
bool FetchJavaArchive(MDownTaskMT& task, IDownLoadCenter& center);

// An OMA descriptor task (kind 4): the user is asked through an "ext:dlg:yesno:" dialog. Yes: the task takes
// the object's URL (and install-notify URL) and the descriptor's name, and starts again from nothing. Any
// other answer deletes the task with its file. True when the task list changed.
bool ConfirmOmaObject(MDownTaskMT& task, IDownLoadCenter& center);
