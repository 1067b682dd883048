#pragma once
// The real web view on WebKitGTK 4.1 (see web_view.h for what it offers and how it is placed).

#include <memory>
#include <string>

#include "engine/device/web_view.h"

namespace engine::device {

// Starts GTK in this process (once) and returns the WebKitGTK backend; null with `why` set
// when there is no display or GTK cannot open it.
std::unique_ptr<WebViewBackend> StartWebKitWebViewBackend(std::string* why);

}  // namespace engine::device
