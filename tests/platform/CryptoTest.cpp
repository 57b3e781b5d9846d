/*
 * Checks the hashing, Base64 and random-hex helpers. Digests and encodings are compared with fixed
 * answers, decoding is also given text it must refuse, and random output is judged by its shape
 * alone. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "platform/Crypto.hpp"

namespace {

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Crypto, Sha256KnownVectors) {
  EXPECT_EQ(platform::toHex(platform::sha256("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(platform::toHex(platform::sha256("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A digest in Base64 is one padded 44-character line.
  auto digest = platform::sha256("abc");
  EXPECT_EQ(platform::base64Encode(digest), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

TEST(Crypto, Base64RoundTripsAndRejectsMalformedText) {
  // Plain lengths 0 to 6 cover every remainder modulo 3: "foo" needs no padding, "fo" gets one "="
  // and "f" gets two.
  struct Case {
    std::string_view plain, encoded;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(platform::base64Encode(c.plain), c.encoded);
    auto decoded = platform::base64Decode(c.encoded);
    ASSERT_TRUE(decoded) << c.encoded;
    EXPECT_EQ(*decoded, bytes(c.plain));
  }
  std::vector<std::uint8_t> binary = {0x00, 0xff, 0xfe, 0x80, 0x00};
  EXPECT_EQ(platform::base64Decode(platform::base64Encode(binary)), binary);
  // Decoding is strict: missing padding, surrounding spaces and anything after the padding are
  // refused, not skipped.
  for (std::string_view bad : {"Zg=", "Zg", " Zm9v", "Zm9v ", "Zm$v", "Z===", "Zg==Zg==", "=Zm9"}) {
    EXPECT_FALSE(platform::base64Decode(bad)) << bad;
  }
}

TEST(Crypto, RandomHexHasRequestedLengthAndVaries) {
  // The argument counts bytes; each gives two digits, hence 32 characters.
  auto a = platform::randomHex(16), b = platform::randomHex(16);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

}  // namespace
