// slotsim-mpi: the simulator over MPI ranks. Every rank plays its own streams on its own threads
// (rank r playing L streams plays streams r*L .. r*L+L-1 of ranks*L), the ranks reduce their
// tallies exactly, and rank 0 prints. `mpirun -np 2 slotsim-mpi --threads 1 ...` therefore prints
// the report of `slotsim --streams 2 ...` with the same seed.
#include <mpi.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Options.hpp"

namespace {

void sum128(void* in, void* inout, int* len, MPI_Datatype*) {
    for (int i = 0; i < *len; ++i) {
        __int128 a, b;
        std::memcpy(&a, static_cast<char*>(in) + 16 * i, 16);
        std::memcpy(&b, static_cast<char*>(inout) + 16 * i, 16);
        b += a;
        std::memcpy(static_cast<char*>(inout) + 16 * i, &b, 16);
    }
}

class MpiCombiner : public orv::sim::Combiner {
public:
    MpiCombiner(int rank) : rank_(rank) {
        MPI_Type_contiguous(16, MPI_BYTE, &int128_);
        MPI_Type_commit(&int128_);
        MPI_Op_create(&sum128, 1, &sum128_);
    }
    ~MpiCombiner() override {
        MPI_Op_free(&sum128_);
        MPI_Type_free(&int128_);
    }

    void progress(orv::sim::ProgressSnapshot& s) override {
        int64_t v[4] = {s.wonMoney, s.baseMoney, s.freeMoney, s.lostMoney};
        MPI_Allreduce(MPI_IN_PLACE, v, 4, MPI_INT64_T, MPI_SUM, MPI_COMM_WORLD);
        s = {v[0], v[1], v[2], v[3]};
    }
    void tally(orv::sim::Tally& t) override {
        MPI_Allreduce(MPI_IN_PLACE, t.sums.data(), static_cast<int>(t.sums.size()), int128_, sum128_, MPI_COMM_WORLD);
        MPI_Allreduce(MPI_IN_PLACE, t.maxima.data(), static_cast<int>(t.maxima.size()), MPI_INT64_T, MPI_MAX,
                      MPI_COMM_WORLD);
    }
    void exact(orv::sim::ExactSums& e) override {
        MPI_Allreduce(MPI_IN_PLACE, &e.weightedWin, 1, int128_, sum128_, MPI_COMM_WORLD);
        MPI_Allreduce(MPI_IN_PLACE, &e.weightedAward, 1, int128_, sum128_, MPI_COMM_WORLD);
        MPI_Allreduce(MPI_IN_PLACE, &e.evaluations, 1, MPI_INT64_T, MPI_SUM, MPI_COMM_WORLD);
        MPI_Allreduce(MPI_IN_PLACE, &e.covered, 1, MPI_INT64_T, MPI_SUM, MPI_COMM_WORLD);
    }
    bool printing() const override { return rank_ == 0; }

private:
    int rank_;
    MPI_Datatype int128_{};
    MPI_Op sum128_{};
};

int32_t defaultThreads() {
    const int32_t cores = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    const char* local = std::getenv("OMPI_COMM_WORLD_LOCAL_SIZE");
    const int32_t perNode = local ? std::max(1, std::atoi(local)) : 1;
    return std::max(1, cores / perNode);
}

}  // namespace

int main(int argc, char** argv) {
    int provided = 0;
    MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
    int rank = 0, size = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &size);

    int code = 0;
    {
        slotsim::Options options;
        if (auto stop = slotsim::parse(argc, argv, "slotsim-mpi", defaultThreads(), rank != 0, options)) {
            code = *stop;
        } else {
            // Every rank needs the same seed: rank 0's (given or drawn) is the run's.
            uint32_t seed = options.run.seed;
            MPI_Bcast(&seed, 1, MPI_UINT32_T, 0, MPI_COMM_WORLD);
            options.run.seed = seed;
            options.run.firstStream = static_cast<int64_t>(rank) * options.run.localStreams;
            options.run.streams = static_cast<int64_t>(size) * options.run.localStreams;
            MpiCombiner combiner(rank);
            code = slotsim::runAndReport("slotsim-mpi", options, combiner);
        }
    }
    MPI_Finalize();
    return code;
}
