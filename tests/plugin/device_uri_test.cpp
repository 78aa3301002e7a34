#include "plugin/device_uri.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  char const *name;
  char const *uri;
  char const *scheme;  // nullptr: not a URI
  char const *host;
};

constexpr SplitCase kSplits[] = {
    {"numeric", "socket://192.168.1.20", "socket", "192.168.1.20"},
    {"port_and_path", "ipp://printer.local:631/ipp/print?x=1", "ipp", "printer.local"},
    {"user", "ipp://user:secret@host/x", "ipp", "host"},
    {"at_sign_in_path", "ipp://host/a@b", "ipp", "host"},
    {"ipv6", "socket://[fe80::1%25en0]:9100", "socket", "fe80::1%25en0"},
    {"ipv6_not_closed", "socket://[fe80::1", "socket", "fe80::1"},
    {"escapes_stand", "dnssd://Office%20MFP._ipp._tcp.local/?uuid=1", "dnssd", "Office%20MFP._ipp._tcp.local"},
    {"no_slashes", "usb:Vendor", "usb", ""},
    {"usb", "usb://Vendor/Model?serial=1", "usb", "Vendor"},
    {"no_host", "file:///dev/null", "file", ""},
    {"empty", "", nullptr, nullptr},
    {"no_scheme", "://host", nullptr, nullptr},
    {"no_colon", "printer", nullptr, nullptr},
};

class SplitDeviceUri : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitDeviceUri, GivesSchemeAndHost) {
  auto const parts = fax::split_device_uri(GetParam().uri);
  ASSERT_EQ(parts.has_value(), GetParam().scheme != nullptr);
  if (!parts) return;
  EXPECT_EQ(parts->scheme, GetParam().scheme);
  EXPECT_EQ(parts->host, GetParam().host);
}

INSTANTIATE_TEST_SUITE_P(Table, SplitDeviceUri, testing::ValuesIn(kSplits),
                         [](auto const &info) { return std::string(info.param.name); });

TEST(DeviceUri, TheSchemeDecidesWhateverItsLetterCase) {
  using fax::Connection;
  EXPECT_EQ(fax::connection_of("DNSSD"), Connection::bonjour);
  EXPECT_EQ(fax::connection_of("mdns"), Connection::bonjour);
  EXPECT_EQ(fax::connection_of("LPD"), Connection::host_name);
  EXPECT_EQ(fax::connection_of("ipp"), Connection::host_name);
  EXPECT_EQ(fax::connection_of("Socket"), Connection::host_name);
  EXPECT_EQ(fax::connection_of("usb"), Connection::usb);
  for (char const *other : {"", "ipps", "ip", "ippusb", "usbx", "beh"})
    EXPECT_EQ(fax::connection_of(other), Connection::unknown) << other;
}

TEST(DeviceUri, PercentEscapesAreUndoneOrRefused) {
  EXPECT_EQ(fax::without_percent_escapes("Office%20MFP"), "Office MFP");
  EXPECT_EQ(fax::without_percent_escapes("B%C3%BCro"), "B\xC3\xBCro");
  EXPECT_EQ(fax::without_percent_escapes(""), "");
  for (char const *bad : {"a%", "a%2", "a%zz", "%FF", "%C3", "a%00b"})
    EXPECT_EQ(fax::without_percent_escapes(bad), std::nullopt) << bad;
}

TEST(DeviceUri, AServiceNameIsSplitAtTheLastDotBeforeTcp) {
  struct {
    char const *host, *name, *type;
  } const cases[] = {
      {"Office MFP._pdl-datastream._tcp.local.", "Office MFP", "_pdl-datastream._tcp."},
      {"Floor 2.1 MFP._ipp._tcp.local", "Floor 2.1 MFP", "_ipp._tcp."},
      {"a._tcp b._ipp._tcp.local", nullptr, nullptr},
      {"._tcp", nullptr, nullptr},
      {"printer", nullptr, nullptr},
      {"a.b", "a", "b._tcp."},
  };
  for (auto const &row : cases) {
    SCOPED_TRACE(row.host);
    auto const parts = fax::split_service_name(row.host);
    ASSERT_EQ(parts.has_value(), row.name != nullptr);
    if (!parts) continue;
    EXPECT_EQ(parts->name, row.name);
    EXPECT_EQ(parts->type, row.type);
  }
}

}  // namespace
