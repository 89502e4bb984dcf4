// The p-buffer check asks the driver of the headless context.
#include "graphics/pbuffer.h"
#include "platform/pbuffer_query.h"
#include "support/test_support.h"

using namespace driftmark;

class PBufferTest : public GLTest {};

TEST_F(PBufferTest, HeadlessEglContextOffersPBuffers) {
    PBufferBinding binding = PlatformQueryPBufferBinding();
    EXPECT_EQ(binding.name, "EGL");  // SDL's offscreen driver runs on EGL
    EXPECT_TRUE(binding.pbufferConfigs);
    EXPECT_EQ(binding.entryPoints.size(), 8u);
    EXPECT_TRUE(InitPBufferExtensions());
}
