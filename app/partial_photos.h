// Photos a killed write left half done. A photo is written as "screenshot<N>.png.tmp" and renamed over
// "screenshot<N>.png" once complete, so such a file is never a photo; the process that wrote it was
// ended before the rename (killed, out of power). Removed at launch, before this run takes a photo.
#pragma once

// Removes every "screenshot<N>.png.tmp" in the writable directory; other files stay.
void removePartialPhotos();
