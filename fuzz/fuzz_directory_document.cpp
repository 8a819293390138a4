// Any bytes as the document an opened sealed file holds, through the read the program uses:
// Windows-1251 with its "&#N;" references, then the directory read into a model. Damage may
// raise the named exceptions; nothing else may go wrong. A document that reads is written
// again and read back: that second read must succeed and write the very same bytes (what
// the program saves, it opens as it was).
#include "container/errors.h"
#include "directory/directory_file.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    TDirectoryModel Model;
    std::optional<TWindowGeometry> Geometry;
    try {
        Geometry =
            ReadDocumentBytes(std::string(reinterpret_cast<const char *>(Data), Size), Model);
    } catch (const EKeyfoldError &) {
        return 0;
    }
    const std::string Saved = DocumentBytes(Model, Geometry.value_or(TWindowGeometry{}));
    TDirectoryModel Again;
    std::optional<TWindowGeometry> GeometryAgain;
    try {
        GeometryAgain = ReadDocumentBytes(Saved, Again);
    } catch (const EKeyfoldError &) {
        __builtin_trap(); // a saved directory that does not open
    }
    if (!GeometryAgain || Again.NodeCount() != Model.NodeCount() ||
        DocumentBytes(Again, *GeometryAgain) != Saved)
        __builtin_trap(); // a saved directory that opens as something else
    return 0;
}
