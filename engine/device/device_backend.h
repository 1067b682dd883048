#pragma once
// Which implementation a device facility (web view, notifications) gets: the real one on the
// desktop's services, or a stand-in for runs without them (headless runs, tests).

namespace engine::device {

enum class DeviceBackend {
  Automatic,  // the real one where its service exists (a display, a session bus), else stand-in
  Real,       // the real one; falls back to the stand-in, with a warning, when it cannot start
  StandIn,    // always the stand-in
};

}  // namespace engine::device
