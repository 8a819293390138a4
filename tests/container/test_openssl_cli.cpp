// A sealed file read and made by independent tools: the openssl command line for the cipher,
// zlib called directly for the compression and the CRC.
#include "container/kxml.h"
#include "container_helpers.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

const std::string Password = "пароль-1234567890"; // UTF-8 here; the key is its first 16 bytes

// The openssl -K argument is the first 16 bytes of the UTF-8 password, zero-padded had it been
// shorter, as 32 hex digits.
std::string KeyHex() {
    std::string Key = Password.substr(0, 16);
    Key.resize(16, '\0');
    return ToHex(Key);
}

// ECB without padding matches the program's whole 16-byte blocks. A failed command ends only this
// helper.
void OpenSsl(const std::string &Mode, const std::string &In, const std::string &Out) {
    const std::string Command = "openssl enc " + Mode + " -aes-128-ecb -nopad -K " + KeyHex() +
                                " -in '" + In + "' -out '" + Out + "'";
    ASSERT_EQ(std::system(Command.c_str()), 0) << Command;
}

std::uint32_t ZlibCrc(std::string_view Bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef *>(Bytes.data()), static_cast<uInt>(Bytes.size())));
}

} // namespace

// The layout read here: bytes 5 to 8 hold the CRC-32 of the compressed data and bytes 9 to 12 its
// length, and the cipher blocks start at byte 13. The decrypted blocks are cut to that length,
// which drops the padding of the last block, then checked with zlib's crc32 and uncompress.
TEST(Independence, OpensslDecryptsOurFile) {
    TTempFolder Folder;
    const std::string Text = SampleDocument(20000);
    kXMLWriter W;
    W.Text = Text;
    W.Compress();
    W.Seal(Password);
    W.SaveToFile(Folder.File("ours.psw"));

    const std::string File = ReadFileBytes(Folder.File("ours.psw"));
    WriteFileBytes(Folder.File("blocks"), File.substr(13));
    OpenSsl("-d", Folder.File("blocks"), Folder.File("plain"));
    const std::string C = ReadFileBytes(Folder.File("plain")).substr(0, LittleEndianAt(File, 9));
    EXPECT_EQ(ZlibCrc(C), LittleEndianAt(File, 5));
    ASSERT_EQ(LittleEndianAt(C, 0), Text.size());
    std::string Inflated(Text.size(), '\0');
    uLongf Length = Inflated.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(Inflated.data()), &Length,
                         reinterpret_cast<const Bytef *>(C.data() + 4), C.size() - 4),
              Z_OK);
    EXPECT_EQ(Inflated, Text);
}

// Builds the layout by hand: the five bytes "kxml" and 01, then the zlib CRC and length of the
// length-prefixed level-9 stream. The stream follows, zero-padded to whole blocks and encrypted by
// openssl. kXMLReader must open and decompress the result back to the text.
TEST(Independence, WeReadAFileMadeWithOpenssl) {
    TTempFolder Folder;
    const std::string Text = SampleDocument(7000, 3);
    const std::string Stream = ZlibStream(Text, 9);
    const std::string C = LittleEndian32(static_cast<std::uint32_t>(Text.size())) + Stream;
    std::string Padded = C;
    // Rounds up to a multiple of 16: for example, 1000 bytes become 1008.
    Padded.resize((C.size() + 15) / 16 * 16, '\0');
    WriteFileBytes(Folder.File("plain"), Padded);
    OpenSsl("-e", Folder.File("plain"), Folder.File("blocks"));
    const std::string File = std::string("kxml\x01", 5) + LittleEndian32(ZlibCrc(C)) +
                             LittleEndian32(static_cast<std::uint32_t>(C.size())) +
                             ReadFileBytes(Folder.File("blocks"));
    WriteFileBytes(Folder.File("theirs.psw"), File);

    kXMLReader R;
    ASSERT_TRUE(R.Create(Folder.File("theirs.psw")));
    ASSERT_EQ(R.Unseal(Password), TUnsealResult::Unsealed);
    R.Decompress();
    EXPECT_EQ(R.Data, Text);
}
