/*
 * Checks that texts are percent-encoded byte by byte and that the post and mail links are built
 * from the encoded form.
 */
#include <gtest/gtest.h>

#include "platform/ShareUrls.h"

using platform::ShareUrls;

TEST(ShareUrlsTest, PercentEncodesEverythingButUnreservedCharacters) {
    struct Case {
        const char* text;
        // Encoding works on UTF-8 bytes, so one Hebrew letter gives two groups and the emoji four.
        // A space becomes %20 and not a plus sign.
        const char* encoded;
    };
    for (const Case& c : {
             Case{"a&b#c d", "a%26b%23c%20d"},
             Case{"AZaz09-._~", "AZaz09-._~"},
             Case{"x=1?y+z/%", "x%3D1%3Fy%2Bz%2F%25"},
             Case{"line\nnext", "line%0Anext"},
             Case{"שלום", "%D7%A9%D7%9C%D7%95%D7%9D"},
             Case{"💪!", "%F0%9F%92%AA%21"},
             Case{"", ""},
         }) {
        EXPECT_EQ(ShareUrls::percentEncode(c.text), c.encoded) << c.text;
    }
}

TEST(ShareUrlsTest, PostAndMailLinksCarryTheEncodedTexts) {
    EXPECT_EQ(ShareUrls::postIntent("I did 5 push ups! https://t.example #DidoveDizivo"),
              "https://twitter.com/intent/"
              "tweet?text=I%20did%205%20push%20ups%21%20https%3A%2F%2Ft.example%20%23DidoveDizivo");
    // The ampersand in the subject becomes %26, which leaves the plain one before body as the only
    // separator.
    EXPECT_EQ(ShareUrls::mailto("Done & dusted", "a\nb"), "mailto:?subject=Done%20%26%20dusted&body=a%0Ab");
}
