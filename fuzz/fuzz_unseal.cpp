// Any bytes through the read side: unseal with a fixed password, inflate, read every element.
// The first byte picks where the bytes enter, so that mutations reach every stage:
//   0: the bytes are a sealed file of any version;
//   1: the bytes are sealed first (a compressed document behind a valid seal);
//   4: the same with the strong seal (version 2), which must open again with the password.
//   2: the bytes are a plain document text;
//   3: the bytes are two texts compressed one after the other with one cache of tiny
//      chunks, the second handed over in two steps as it would be while written; it must
//      come back exactly, whatever was reused from the first.
// Damage may raise the container's named exceptions; nothing else may go wrong. The fuzz build
// keys version 2 at a tiny cost (KEYFOLD_LOW_COST_KDF), so that each input derives in
// microseconds; the bounds a header must keep are lowered alike.
#include "container/compress_run.h"
#include "container/errors.h"
#include "container/kxml.h"
#include "container/kzlib.h"
#include <cstddef>
#include <cstdint>

namespace {
constexpr char Password[] = "fuzz";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    if (Size == 0)
        return 0;
    const std::string Bytes(reinterpret_cast<const char *>(Data) + 1, Size - 1);
    kXMLReader Reader;
    try {
        switch (Data[0] % 5) {
        case 0:
            Reader.CreateFromData(Bytes);
            if (Reader.Unseal(Password) != TUnsealResult::Unsealed)
                return 0;
            Reader.Decompress();
            break;
        case 1: {
            kXMLWriter Writer;
            Writer.Text = Bytes;
            Writer.Seal(Password);
            Reader.CreateFromData(Writer.Text);
            if (Reader.Unseal(Password) != TUnsealResult::Unsealed || Reader.Data != Bytes)
                __builtin_trap(); // a seal that does not open again
            Reader.Decompress();
            break;
        }
        case 2:
            Reader.CreateFromData(Bytes);
            break;
        case 4: {
            static const TSealKey Key = TSealKey::Strong(Password);
            kXMLWriter Writer;
            Writer.Text = Bytes;
            Writer.Seal(Key);
            Reader.CreateFromData(Writer.Text);
            TSealKey Opened;
            if (Reader.Unseal(Password, Opened) != TUnsealResult::Unsealed ||
                Reader.Data != Bytes || Opened.Salt() != Key.Salt())
                __builtin_trap(); // a strong seal that does not open again
            Reader.Decompress();
            break;
        }
        default: {
            TCompressCache Cache(TChunkingRule{16, 3, 64});
            const std::size_t Half = Bytes.size() / 2;
            Cache.Compress(Bytes.substr(0, Half));
            const std::string Second = Bytes.substr(Half);
            TCompressRun Run(Cache); // handed the text while it grows
            Run.Feed(std::string_view(Second).substr(0, Second.size() / 2));
            if (DecompressString(Run.Finish(Second)) != Second)
                __builtin_trap(); // a reused chunk that does not fit its new place
            Reader.CreateFromData(Second);
        }
        }
        for (int Last = 0; !Reader.ReadElement().empty(); Last = Reader.Position()) {
            if (Reader.Position() <= Last || Reader.Position() > Reader.Size() + 1)
                __builtin_trap(); // the reader must move forward and stay inside the text
            Reader.GetAttribute("Name");
        }
    } catch (const EKeyfoldError &) {
    }
    return 0;
}
