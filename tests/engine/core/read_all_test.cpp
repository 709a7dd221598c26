// Reading the rest of a stream: files are read in one go from where they stand, pipes block by block.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/core/read_all.h"

namespace {

// A stream that cannot seek, as a pipe: hands out its bytes in small, uneven pieces.
class PipeBuf : public std::streambuf {
public:
    explicit PipeBuf(std::string data) : data_(std::move(data)) {}

protected:
    int_type underflow() override {
        if (at_ >= data_.size()) return traits_type::eof();
        const std::size_t n = std::min<std::size_t>(1000 + at_ % 7, data_.size() - at_);
        char* p = data_.data() + at_;
        setg(p, p, p + n);
        at_ += n;
        return traits_type::to_int_type(*p);
    }

private:
    std::string data_;
    std::size_t at_ = 0;
};

std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + i / 256) & 0xff);
    return s;
}

TEST(ReadAll, GivesEveryByteLeftWhetherTheStreamCanSeekOrNot) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                             std::size_t{65537}, std::size_t{300001}}) {
        const std::string data = pattern(size);
        for (std::size_t skip : {std::size_t{0}, size / 3}) {
            const std::vector<std::uint8_t> want(data.begin() + static_cast<std::ptrdiff_t>(skip),
                                                 data.end());
            std::istringstream file(data);
            file.ignore(static_cast<std::streamsize>(skip));
            EXPECT_EQ(ks::readAll(file), want) << size << " bytes from " << skip << ", seekable";
            EXPECT_FALSE(file.bad());

            PipeBuf buf(data);
            std::istream pipe(&buf);
            pipe.ignore(static_cast<std::streamsize>(skip));
            EXPECT_EQ(ks::readAll(pipe), want) << size << " bytes from " << skip << ", a pipe";
            EXPECT_FALSE(pipe.bad());
        }
    }
}

} // namespace
