#include "platform/url_text.h"

#include <gmock/gmock.h>

namespace {

struct Row {
  char const *url;
  std::optional<std::string> host;
};

class UrlHost : public testing::TestWithParam<Row> {};

TEST_P(UrlHost, IsAsWritten) { EXPECT_EQ(fax::url_host(GetParam().url), GetParam().host) << GetParam().url; }

INSTANTIATE_TEST_SUITE_P(Table, UrlHost, testing::Values(
    Row{"dnssd://Office%20MFP._pdl-datastream._tcp.local./?bidi", "Office%20MFP._pdl-datastream._tcp.local."},
    Row{"socket://192.168.1.20", "192.168.1.20"},
    Row{"ipp://printer:631/ipp/print", "printer"},
    Row{"ipp://me:secret@printer/x@y", "printer"},
    Row{"lpd://[fe80::1%25en0]:515/q", "fe80::1%25en0"},
    Row{"ipp://[fe80::1", std::nullopt},
    Row{"usb://Vendor/Model?serial=1", "Vendor"},
    Row{"file:///tmp/x", std::nullopt},
    Row{"usb:/dev/usb/lp0", std::nullopt},
    Row{"mailto:a@b", std::nullopt},
    Row{"", std::nullopt}));

TEST(FileUrl, EscapesBytes) {
  EXPECT_EQ(fax::file_url("/help/a b#c%\xE3\x81\x8B.htm", ""), "file:///help/a%20b%23c%25%E3%81%8B.htm");
  EXPECT_EQ(fax::file_url("/x.htm", "top 1"), "file:///x.htm#top%201");
}

}  // namespace
