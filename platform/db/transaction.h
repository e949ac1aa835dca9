#pragma once
// Writes that belong together: everything done on the database of one directory
// between construction and commit() is stored together, or, when the object dies
// without commit (an exception on the way), not at all. Transactions nest; an
// inner one that rolls back undoes only its own part.
//
// The outermost one takes the database's write lock when it begins and waits
// for it while another program instance writes (kLockWaitSeconds at most, then
// a German refusal), so what it reads stays true until it commits.
#include <memory>
#include <string>

namespace bex::db {
class Database;
class Dataset;

class Transaction {
 public:
  // bex::Error when the directory has no database (opening never creates).
  explicit Transaction(const std::string& directory);
  // On the database of an open dataset.
  explicit Transaction(const Dataset& dataset);
  // On a database the engine holds.
  explicit Transaction(std::shared_ptr<Database> db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();
  // Commits and waits until the commit is on the disk, for a commit that comes
  // before a side effect outside the database (marking orders in other files).
  // Inside an outer transaction the outer commit waits instead.
  void commitDurably();
  // Undoes now instead of at destruction.
  void rollback();

 private:
  void begin();
  void release(bool durable);
  std::shared_ptr<Database> m_db;
  std::string m_name;  // the savepoint of an inner transaction
  bool m_outer = false;
  bool m_done = false;
};
}  // namespace bex::db
