#pragma once
// A panel the Back key can close (the help and pause panels): it closes the way its own button does, and
// names itself in the list of open dialogs.
class ClosablePanel {
public:
    virtual ~ClosablePanel() = default;
    virtual void ClosePanel() = 0;
    virtual const char* PanelName() const = 0;
};
