#pragma once

class IUINotify;

// The detail and new-download pages' way back: the manager page, which reloads its list.
void BackToManager(IUINotify* sink);
