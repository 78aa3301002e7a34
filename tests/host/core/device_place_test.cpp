// What a device URI says, what a panel is given for it, and what the dialog says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <net/if.h>

#include "host/core/address_status.h"
#include "host/core/device_place.h"

namespace fax::host {
namespace {

using testing::HasSubstr;
using Outcome = LookupAnswer::Outcome;

// The loopback interface stands for any: its number differs from machine to machine.
std::string loopback_in_uri() {
  std::string const number = std::to_string(if_nametoindex("lo"));
  return number.size() < 2 ? "%0" + number : "%" + number;
}

struct PlaceCase {
  char const *uri;
  Route route;
  std::string host;
  std::optional<std::string> panel_uri;
};

TEST(DevicePlace, IsReadFromTheUri) {
  std::string const same = "=";  // the queue's own
  std::string const link_local = "[fe80::1" + loopback_in_uri() + "]";
  for (auto const &[uri, route, host, panel_uri] : {
           PlaceCase{"", Route::none, "", {}},
           PlaceCase{"usb://Norvalt/F1?serial=1", Route::usb, "", same},
           PlaceCase{"USB:/dev/usb/lp0", Route::usb, "", same},
           PlaceCase{"socket://192.168.1.20", Route::address, "192.168.1.20", same},
           PlaceCase{"lpd://10.0.0.1/queue", Route::address, "10.0.0.1", same},
           PlaceCase{"ipp://10.1/ipp", Route::address, "10.0.0.1", "ipp://10.0.0.1:631/ipp"},
           PlaceCase{"ipp://[2001:db8::1]:631/ipp", Route::address, "2001:db8::1", same},
           PlaceCase{"ipp://[v1.fe80::1+lo]/ipp", Route::address, "fe80::1%lo", "ipp://" + link_local + ":631/ipp"},
           PlaceCase{"socket://[fe80::1%25lo]", Route::address, "fe80::1%lo", "socket://" + link_local + ":9100/"},
           PlaceCase{"ipp://[fe80::1]/", Route::address, "fe80::1", same},
           PlaceCase{"ipps://192.0.2.7/ipp/print", Route::address, "192.0.2.7", "ipp://192.0.2.7:631/ipp/print"},
           PlaceCase{"https://192.0.2.7/ipp", Route::address, "192.0.2.7", "ipp://192.0.2.7:443/ipp"},
           PlaceCase{"IPP://Office.Example/ipp", Route::name, "Office.Example", {}},
           PlaceCase{"ipps://user:word@mfp:8631/", Route::name, "mfp", {}},
           PlaceCase{"lpd://my%20host/q", Route::name, "my%20host", {}},
           PlaceCase{"dnssd://Office%20MFP._ipp._tcp.local/?uuid=1", Route::service, "Office MFP._ipp._tcp.local", same},
           PlaceCase{"mdns://B%C3%BCro%20v1.2._printer._tcp.local.", Route::service, "B\u00fcro v1.2._printer._tcp.local.",
                     same},
           PlaceCase{"ipps://Hall%20%5B1%5D._ipps._tcp.local/", Route::service, "Hall [1]._ipps._tcp.local",
                     "dnssd://Hall%20%5B1%5D._ipps._tcp.local/"},
           PlaceCase{"dnssd://nothing/", Route::unreadable, "", same},
           PlaceCase{"dnssd://B%FCro._ipp._tcp.local/", Route::unreadable, "", same},
           PlaceCase{"ippusb://F1._ipp._tcp.local/", Route::other, "", same},
           PlaceCase{"beh:/1/3/5/socket://mfp:9100", Route::other, "", same},
           PlaceCase{"file:///dev/null", Route::other, "", same},
           PlaceCase{"ipp:///ipp", Route::unreadable, "", {}},
           PlaceCase{"no uri", Route::unreadable, "", {}},
           PlaceCase{"socket://[::1", Route::unreadable, "", {}},
       }) {
    SCOPED_TRACE(uri);
    auto const place = place_of(uri);
    EXPECT_EQ(place.route, route);
    EXPECT_EQ(place.host, host);
    EXPECT_EQ(place.panel_uri, panel_uri == same ? std::optional<std::string>(uri) : panel_uri);
  }
}

TEST(DevicePlace, BytesOfAnyKindAreTakenIn) {
  for (auto const &host : {std::string(5000, 'h'), std::string("\xff\xfe"), std::string("a\0b", 3)}) {
    for (char const *scheme : {"ipp", "dnssd", "usb"}) {
      auto const place = place_of(scheme + std::string("://") + host + "/");
      EXPECT_EQ(place.route, Route::unreadable) << scheme << " " << host.size();
      EXPECT_EQ(place.panel_uri, std::nullopt);
    }
  }
}

TEST(DevicePlace, AFoundNameTakesThePlaceOfTheHostAlone) {
  auto const address = numeric_address("2001:db8::7");
  ASSERT_TRUE(address);
  EXPECT_EQ(with_address("ipps://user:word@mfp:8631/ipp/print?x=1", *address), "ipp://[2001:db8::7]:8631/ipp/print?x=1");
  EXPECT_EQ(with_address("socket://mfp", *address), "socket://[2001:db8::7]:9100/");
  EXPECT_FALSE(numeric_address("mfp"));
  EXPECT_FALSE(numeric_address("fe80::1%no-such-interface"));
}

struct StatusCase {
  char const *uri;
  std::optional<LookupAnswer> answer;
  char const *line;
  char const *advice;
};

LookupAnswer found(char const *address) { return {Outcome::found, numeric_address(address), ""}; }
LookupAnswer not_found(Outcome outcome, char const *reason) { return {outcome, std::nullopt, reason}; }

TEST(AddressStatus, SaysWhatIsKnownAndElseWhyNotAndWhatToDo) {
  constexpr char kName[] = "ipp://mfp/ipp", kService[] = "dnssd://Office%20MFP._ipp._tcp.local/";
  for (auto const &[uri, answer, line, advice] : {
           StatusCase{"usb://Norvalt/F1", {}, "Connected by USB.", ""},
           StatusCase{"socket://192.168.1.20", {}, "Found at 192.168.1.20.", "device URI"},
           StatusCase{kName, {}, "Looking for the printer…", "\"mfp\""},
           StatusCase{kName, found("192.168.1.20"), "Found at 192.168.1.20.", "\"mfp\""},
           StatusCase{kName, not_found(Outcome::failed, "Name or service not known"),
                      "Address unknown: \"mfp\" could not be looked up.", "Name or service not known. Is the name right"},
           StatusCase{kName, not_found(Outcome::silent, "no answer within 5 seconds"),
                      "Address unknown: the name service does not answer.", "no answer within 5 seconds. Check"},
           StatusCase{kService, {}, "Looking for the printer…", "\"Office MFP\""},
           StatusCase{kService, found("fe80::1"), "Found at fe80::1.", "\"Office MFP\""},
           StatusCase{kService, not_found(Outcome::silent, "Timeout reached"),
                      "Address unknown: not found on the local network.", "within 5 seconds. Is it switched on"},
           StatusCase{kService, not_found(Outcome::no_discovery, "Daemon not running"),
                      "Address unknown: network discovery is not available.", "Daemon not running. Start it"},
           StatusCase{kService, not_found(Outcome::failed, "Not supported"),
                      "Address unknown: not found on the local network.", "Not supported. Is the printer"},
           StatusCase{"ippusb://F1/", {}, "Address unknown: the queue's device is of the kind \"ippusb\".", "by USB"},
           StatusCase{"beh:/1/3/5/socket://mfp", {}, "Address unknown: the queue's device is of the kind \"beh\".",
                      "error handler"},
           StatusCase{"implicitclass://F1/", {}, "Address unknown: the queue's device is of the kind \"implicitclass\".",
                      "cups-browsed"},
           StatusCase{"smb://server/F1", {}, "Address unknown: the queue's device is of the kind \"smb\".",
                      "begins with ipp, ipps, socket"},
           StatusCase{"", {}, "Address unknown: the queue has no device URI.", "lpadmin -v"},
           StatusCase{"socket://[::1", {}, "Address unknown: the queue's device URI cannot be read.", "lpadmin -v"},
       }) {
    SCOPED_TRACE(line);
    auto const status = address_status(place_of(uri), answer);
    EXPECT_EQ(status.line, line);
    EXPECT_THAT(status.advice, HasSubstr(advice));
    EXPECT_EQ(status.line.starts_with("Address unknown"), status.advice.ends_with("queue all the same."));
  }
}

}  // namespace
}  // namespace fax::host
