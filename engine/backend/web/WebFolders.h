#pragma once
// The browser build's folders that arrive on demand (engine/backend/web/WebFolders.cpp).

namespace engine {

// Makes Resources ask the page for the speech packs; the browser backend calls it when it opens.
void InstallWebFolders();

}  // namespace engine
