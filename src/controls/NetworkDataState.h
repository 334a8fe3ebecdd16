// NetworkDataState: what the constraint engine asks of the pane manager before it reports
// conflicts that can only be undone: whether the device data (the lists the option panes
// read through the printer) has been initialised. Until it has, values may still be
// arriving from the device and an "unrestorable" answer would be premature.
//
// The pane manager implements it; hosts without one (the command line, tests) use
// FixedNetworkDataState.
#pragma once

namespace halden {

class NetworkDataState {
public:
    virtual ~NetworkDataState() = default;
    virtual bool isInitializedNetworkData() const = 0;
};

// A state that answers a fixed flag, settable at any time.
class FixedNetworkDataState : public NetworkDataState {
public:
    explicit FixedNetworkDataState(bool initialized = false) : initialized_(initialized) {}
    bool isInitializedNetworkData() const override { return initialized_; }
    void setInitialized(bool initialized) { initialized_ = initialized; }

private:
    bool initialized_;
};

}  // namespace halden
