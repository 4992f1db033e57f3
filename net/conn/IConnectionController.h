#pragma once

// What the HTTP sessions need of the connection controller: bringing the data connection up before a request
// after a pause, and starting afresh after a long one. The controller registers itself when the program
// starts; until then (and in tests that register none) the connection counts as up.
class IConnectionController
{
public:
    virtual ~IConnectionController() = default;

    // Brings the data connection up: 0 none could be brought up, 1 it was up already, 2 it was newly opened.
    // ask non-zero allows falling back to another destination.
    virtual int Connect(int ask) = 0;
    // hangUp 0: the next Connect derives the connection afresh; 1 also hangs up a cellular connection.
    virtual void Reset(int hangUp) = 0;
};

// The process's controller: the one registered, or one that is always connected (Connect answers 1).
IConnectionController& GetConnectionController();
// Registers the process's controller (null puts the always-connected one back); it must outlive its use.
void SetConnectionController(IConnectionController* controller);
