#pragma once

// What the clip manager's full-screen list draws: a video node that paints its
// clip's current frame over the whole window.
class IFullScreenVideo {
public:
    virtual void renderVideo() = 0;

protected:
    ~IFullScreenVideo() = default;
};
